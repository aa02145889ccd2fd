/*
 * Translates between a stored route and the values the route dialog's controls hold, and checks a
 * filled-in form before OK accepts it. LoadRouteForm turns each stored field into a list item
 * index, a clamped spin value or a checkbox, so a value that no control can show appears as no
 * item. RouteFromForm writes the controls back, turning item indices into stored values.
 * FirstRefusal runs the checks in a fixed order and reports only the first that fails. The relay
 * roles given to loading decide whether relays R15 and R16 may appear checked.
 */
#include "route_rules.h"

#include <algorithm>
#include <cstddef>

#include "peripheral_block.h"

namespace voskar {

namespace {

// A stored point position has two bits, so it can be 0..3 while the radio group has only three
// items.
constexpr int StoredSwitchDiverging = 3;  // the fourth value of the slot's two bits
// Bit n-1 of the relay mask is relay Rn, so R15 and R16 are bits 14 and 15.
constexpr int Relay15Bit = 14;
constexpr int Relay16Bit = 15;

// Each refusal carries its message, the buttons it offers and the tab to switch to; only the two
// button refusals offer OK as well as Cancel.
constexpr RouteRefusal NoButtons{"Cesta  není aktivní, neplatný kód tlačítka ODKUD, KAM !!", RefusalButtons::OkCancel,
                                 RouteTab::Unchanged};
constexpr RouteRefusal SameButtons{"Chybná kombinace tlačítek ODKUD-KAM !!", RefusalButtons::OkCancel,
                                   RouteTab::Unchanged};
constexpr RouteRefusal SameSignals{"Duplexní volba  navěstidel N1, N2  !!", RefusalButtons::Cancel,
                                   RouteTab::Unchanged};
constexpr RouteRefusal SignalIsNext{"Duplexní volba navěstidel N1 + nasledné !!", RefusalButtons::Cancel,
                                    RouteTab::Unchanged};
constexpr RouteRefusal NoRouteType{"Není nastaven typ cesty POSUN ani DOPRAVNÍ, definice neplatná  !!",
                                   RefusalButtons::Cancel, RouteTab::Sequence};
constexpr RouteRefusal OnlySignal2{"Navěst N1 neni definována, nelze definovat pouze N2 !!", RefusalButtons::Cancel,
                                   RouteTab::Signals};

bool Bit(std::int32_t mask, int bit)
{
    return ((mask >> bit) & 1) != 0;
}

// Bit k of the result is set for each true entry k; {true, false, true, false...} gives 5. Sixteen
// entries always fit in the int32.
std::int32_t Mask(const std::array<bool, 16>& bits)
{
    std::int32_t mask = 0;
    for (std::size_t bit = 0; bit < bits.size(); ++bit) {
        if (bits[bit]) {
            mask |= std::int32_t{1} << bit;
        }
    }
    return mask;
}

}  // namespace

// The value is used directly as the item index: ListItem(2, 3) gives 2, ListItem(3, 3) and
// ListItem(-1, 3) give NoItem.
int ListItem(int value, int itemCount)
{
    return value >= 0 && value < itemCount ? value : NoItem;
}

// SwitchPosItem(3) gives item 2, SwitchPosItem(4) gives NoItem. Because RouteFromForm writes the
// item back as the position, a stored 3 comes back as 2 once the form is saved.
int SwitchPosItem(int switchPos)
{
    return switchPos == StoredSwitchDiverging ? SwitchPosItemCount - 1 : ListItem(switchPos, SwitchPosItemCount);
}

// Code 3 gives item 2 and code 0 gives NoItem; with signal 0 any code gives NoItem.
int AspectItem(int signal, int code)
{
    return signal > 0 ? ListItem(code - 1, AspectItemCount) : NoItem;
}

bool RepeatAllowed(int signal1, int nextSignalItem)
{
    return signal1 != 0 && nextSignalItem >= 0 && nextSignalItem <= LastSignalItem;
}

bool RelayBelongsToRoutes(int relayRole)
{
    return relayRole == RouteRelay;
}

RouteForm LoadRouteForm(const TRouteDef& route, int relay15Role, int relay16Role)
{
    RouteForm form;
    // A stored 20 shows as 14, and a negative value shows as 0.
    form.ButtonFrom = std::clamp(route.ButtonFrom, 0, MaxButtonNumber);
    form.ButtonTo = std::clamp(route.ButtonTo, 0, MaxButtonNumber);
    form.Track = route.Track & MaxTrackNumber;
    // The direction counts only with a track; without one the box shows unchecked.
    form.EntryDirection = form.Track != 0 && route.EntryDirection;
    for (std::size_t k = 0; k < form.SwitchItems.size(); ++k) {
        form.SwitchItems[k] = SwitchPosItem(route.SwitchPos[k]);
    }
    // Sixteen bits cover both halves of the detector mask (own D1..D8, then partner rD1..rD8) and
    // all sixteen relays.
    for (int bit = 0; bit < 16; ++bit) {
        form.Detectors[static_cast<std::size_t>(bit)] = Bit(route.DetectorMask, bit);
        form.Relays[static_cast<std::size_t>(bit)] = Bit(route.RelayMask, bit);
    }
    // A relay with another role is no part of any route: shown unchecked (and disabled).
    form.Relays[Relay15Bit] = form.Relays[Relay15Bit] && RelayBelongsToRoutes(relay15Role);
    form.Relays[Relay16Bit] = form.Relays[Relay16Bit] && RelayBelongsToRoutes(relay16Role);
    form.TrainEnabled = route.TrainEnabled;
    form.ShuntEnabled = route.ShuntEnabled;
    form.NextSignalItem = ListItem(route.NextSignal, NextSignalItemCount);
    form.Signal1 = std::clamp(route.Signal1, 0, MaxSignalNumber);
    form.Signal2 = std::clamp(route.Signal2, 0, MaxSignalNumber);
    form.Signal1CodeItem = AspectItem(route.Signal1, route.Signal1Code);
    form.Signal2CodeItem = AspectItem(route.Signal2, route.Signal2Code);
    // This check uses the already clamped Signal1 and the item computed above, so NextSignalItem
    // must be set before this line.
    form.Signal1Repeat = route.Signal1Repeat && RepeatAllowed(form.Signal1, form.NextSignalItem);
    // Unlike signal 1, signal 2's repeat flag is loaded with no condition.
    form.Signal2Repeat = route.Signal2Repeat;
    form.AutoCancelSignal = route.AutoCancelSignal;
    form.AutoCancelRoute = route.AutoCancelRoute;
    form.AutoCancelShunt = route.AutoCancelShunt;
    form.SignalCancelSensorItem = ListItem(route.SignalCancelSensor, SensorItemCount);
    form.RouteCancelSensorItem = ListItem(route.RouteCancelSensor, SensorItemCount);
    return form;
}

TRouteDef RouteFromForm(const RouteForm& form)
{
    TRouteDef route;
    route.ButtonFrom = form.ButtonFrom;
    route.ButtonTo = form.ButtonTo;
    route.Track = form.Track;
    // As when loading, the direction is dropped without a track.
    route.EntryDirection = form.Track > 0 && form.EntryDirection;
    for (std::size_t k = 0; k < form.SwitchItems.size(); ++k) {
        // The item index is written as the position itself, so item 2 writes 2.
        route.SwitchPos[k] = form.SwitchItems[k];
    }
    route.DetectorMask = Mask(form.Detectors);
    route.RelayMask = Mask(form.Relays);
    route.TrainEnabled = form.TrainEnabled;
    route.ShuntEnabled = form.ShuntEnabled;
    route.NextSignal = form.NextSignalItem;
    route.Signal1 = form.Signal1;
    route.Signal2 = form.Signal2;
    route.Signal2Repeat = form.Signal2Repeat;
    route.Signal1Repeat = form.Signal1Repeat;
    // Item 0..2 writes code 1..3; for example, item 2 writes code 3.
    route.Signal1Code = form.Signal1CodeItem + 1;
    route.Signal2Code = form.Signal2CodeItem + 1;
    route.AutoCancelSignal = form.AutoCancelSignal;
    route.AutoCancelRoute = form.AutoCancelRoute;
    route.AutoCancelShunt = form.AutoCancelShunt;
    route.SignalCancelSensor = form.SignalCancelSensorItem;
    route.RouteCancelSensor = form.RouteCancelSensorItem;
    return route;
}

// The order decides which message appears: a form with ButtonFrom 0 and neither route type gets
// the button refusal, not the route-type one.
std::optional<RouteRefusal> FirstRefusal(const RouteForm& form)
{
    if (form.ButtonFrom == 0 || form.ButtonTo == 0) {
        return NoButtons;
    }
    if (form.ButtonFrom == form.ButtonTo) {
        return SameButtons;
    }
    // Two zero signals pass this check; only a real signal chosen twice is refused.
    if (form.Signal1 == form.Signal2 && form.Signal1 != 0) {
        return SameSignals;
    }
    // With Signal1 3, NextSignalItem 17 (own N3) is refused, while item 2 (the remote N3) is
    // accepted.
    if (form.Signal1 != 0 && form.NextSignalItem == OwnSignalItemOffset + form.Signal1) {
        return SignalIsNext;
    }
    if (!form.TrainEnabled && !form.ShuntEnabled) {
        return NoRouteType;
    }
    if (form.Signal2 != 0 && form.Signal1 == 0) {
        return OnlySignal2;
    }
    return std::nullopt;
}

}  // namespace voskar
