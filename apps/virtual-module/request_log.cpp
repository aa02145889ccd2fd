// Requests and answers of the stand-in module in words, and the folding of repeated log lines.

#include "request_log.h"

#include <map>

#include "config_file.h"
#include "protocol.h"

namespace voskar::vm {

namespace {

std::string Hex(unsigned value, int width)
{
    return "0x" + FormatHex(value, width);
}

// Builds the text least significant bit first, so value 0x05 with count 8 gives "10100000": bit 0
// is 1, bit 1 is 0, bit 2 is 1, and the rest are 0.
std::string Bits(unsigned value, int count)
{
    std::string text;
    for (int n = 1; n <= count; ++n) {
        text += (value >> (n - 1) & 1u) != 0 ? '1' : '0';
    }
    return text;
}

int AddressOf(const Bytes& request)
{
    // Byte 2 is the low byte and byte 3 the high one, so bytes 0x64, 0x00 give 100. Callers reach
    // this only after DescribeExchange has checked the request's size against MessageSize.
    return request[2] + 256 * request[3];
}

std::string Request(const Bytes& request)
{
    switch (request[1]) {
    case 'G':
        return "identifikace";
    case 'M':
        return "počet cest";
    case 'R':
        return "čtení adresy " + Hex(static_cast<unsigned>(AddressOf(request)), 4);
    case 'W':
        return "zápis adresy " + Hex(static_cast<unsigned>(AddressOf(request)), 4) + ": " + Hex(request[4], 2);
    case 'S':
        return "stav vstupů";
    default:
        break;
    }
    // Reached only when byte 1 matched none of the letters above. Any value below 16 is then read
    // as a partner frame, with byte 1 printed in decimal.
    if (request[1] < 16) {
        // A partner frame: the request, the answers to the partner's requests, tracks, detectors,
        // sensors.
        return "simulace: dotaz na návěst " + std::to_string(request[1]) + ", odpovědi " + Hex(request[2], 2) +
               ", koleje " + Hex(request[3], 2) + ", DET:" + Bits(request[4], 8) + " SN:" + Bits(request[5], 8);
    }
    return "neznámý požadavek (" + HexBytes(request) + ")";
}

// The answer as the tool would take it; a reply in another shape is shown as its bytes.
std::string Answer(const Bytes& request, const Bytes& reply)
{
    // Every case except G checks the reply's length before recognising it. A reply of another
    // length breaks out and ends as its raw bytes below.
    const RxView rx(reply.data(), reply.size());
    switch (request[1]) {
    case 'G':
        if (const auto identify = RecogniseIdentify(rx)) {
            return "verze " + VersionText(*identify);
        }
        break;
    case 'M':
        if (reply.size() == 2) {
            if (const auto n = RecogniseCapacity(rx)) {
                return std::to_string(*n);
            }
        }
        break;
    case 'R':
        if (reply.size() == 2) {
            if (const auto d = RecogniseRead(rx)) {
                return Hex(*d, 2);
            }
        }
        break;
    case 'W':
        if (reply.size() == 2 && RecogniseWriteAck(rx)) {
            return "potvrzeno";
        }
        break;
    case 'S':
        if (reply.size() == 5) {
            if (const auto status = RecogniseStatus(rx)) {
                return "SN:" + Bits(static_cast<unsigned>(status->SensorInputs), 8) +
                       " TL:" + Bits(static_cast<unsigned>(status->ButtonInputs), 16) +
                       " DET:" + Bits(static_cast<unsigned>(status->DetectorInputs), 8);
            }
        }
        break;
    default:
        // Any request letter not listed above is tried here as a partner simulation reply.
        if (const auto partner = RecogniseSimulation(rx)) {
            return "žádá návěsti A " + std::to_string(partner->ReqNavA) + ", B " + std::to_string(partner->ReqNavB) +
                   ", odpověď " + std::to_string(partner->SpeedA);
        }
        break;
    }
    return "odpověď " + HexBytes(reply);
}

// The emulator's remarks, in the log's language; one not listed is shown as it is.
std::string Why(const std::string& remark)
{
    // Built once on first use; a remark must match a key exactly to be translated.
    static const std::map<std::string, std::string> words{
        {"silent", "modul už mlčí"},
        {"muted", "odpovědi potlačeny"},
        {"muted address", "odpověď na adresu potlačena"},
        {"flood", "místo odpovědi záplava"},
        {"wrong on purpose", "schválně chybná"},
        {"beyond memory, not kept", "mimo paměť, nezapsáno"},
        {"unknown request", "neznámý požadavek"},
    };
    const auto found = words.find(remark);
    return found != words.end() ? found->second : remark;
}

}  // namespace

std::string DescribeExchange(const Exchange& exchange)
{
    const Bytes& request = exchange.request;
    // A request of the wrong size is not taken apart, and its reply and remark are not shown.
    if (request.size() != MessageSize) {
        return "?";
    }
    const char letter = static_cast<char>(request[1]);
    // These four commands are described by DescribeCommand with their raw bytes, and their reply
    // and remark are left out of the line.
    if (letter == 'N' || letter == 'E' || letter == 'T' || letter == 'C') {
        return DescribeCommand(request) + "  (" + HexBytes(request) + ")";
    }
    std::string text = Request(request) + " → ";
    if (exchange.reply.empty()) {
        return text + "bez odpovědi (" + Why(exchange.remark) + ")";
    }
    // A flood shows only the reply's length, not its bytes.
    if (exchange.remark == "flood") {
        return text + Why(exchange.remark) + " " + std::to_string(exchange.reply.size()) + " bajtů";
    }
    text += Answer(request, exchange.reply);
    if (!exchange.remark.empty()) {
        text += " (" + Why(exchange.remark) + ")";
    }
    return text;
}

std::vector<std::string> RepeatFolder::Add(const std::string& line)
{
    // An empty last_ never matches, so empty lines are never folded. For example, Add("a") three
    // times and then Add("b") returns ["a"], [], [], and then ["… totéž ještě 2×", "b"].
    if (!last_.empty() && line == last_) {
        ++repeats_;
        return {};
    }
    // Finish comes first so that the count of repeats is printed before the new, different line.
    // Finish also clears last_, which is then set to the new line.
    std::vector<std::string> lines = Finish();
    lines.push_back(line);
    last_ = line;
    return lines;
}

std::vector<std::string> RepeatFolder::Finish()
{
    std::vector<std::string> lines;
    if (repeats_ > 0) {
        lines.push_back("… totéž ještě " + std::to_string(repeats_) + "×");
    }
    // Resetting the state means a second Finish, or an Add after it, tells no stale count.
    repeats_ = 0;
    last_.clear();
    return lines;
}

}  // namespace voskar::vm
