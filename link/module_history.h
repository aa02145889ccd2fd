#pragma once

// The module history: every image the tool read, verified or stored, and every configuration it
// dropped, kept as a configuration file in one folder, the newest 500 of the tool's own files.
// The window and voskar-cli both keep theirs here.

#include <QDateTime>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

#include "transfer_engine.h"
#include "vsk_var1.h"

namespace voskar {

// The kind a completed store keeps: "ulozeno", a scope other than all adding its suffix
// ("ulozeno-periferie", "ulozeno-cesta5").
std::string StoredKind(StoreScopeValue scope, int route);
// The kind the verify of such a store keeps: "overeno", a scope other than all adding its suffix
// ("overeno-periferie", "overeno-cesta5", "overeno-zmeny").
std::string VerifiedKind(StoreScopeValue scope, int route);

struct FlowImage {
    std::string Kind;
    ImageBytes Image{};
};

// What a flow keeps once it has completed (call when the engine reports it ended with success):
// a read the image it read, a verify the module's bytes as it read them (named by the scope when
// it was the verify of a store smaller than everything), a store the bytes it sent. Nothing for an
// identify.
std::optional<FlowImage> CompletedFlowImage(Flow flow, const TransferEngine& engine, const ConfigData& config);

class ModuleHistory {
public:
    explicit ModuleHistory(QString folder);

    const QString& Folder() const { return folder_; }

    // Writes addresses 0..815 of image as a new configuration file named after at and kind
    // (numbered when anything of that name exists, a link too, which is never followed), then removes the oldest of the
    // tool's own files beyond 500. The file's path; empty when the folder could not be made or
    // the file not written.
    QString Keep(std::string_view kind, const ImageBytes& image,
                 const QDateTime& at = QDateTime::currentDateTime()) const;

private:
    void Prune() const;

    QString folder_;
};

// "Historie modulu se neukládá: do složky … nelze zapisovat": the one notice of a history that
// cannot be written.
QString HistoryNotKeptText(const QString& folder);

}  // namespace voskar
