#pragma once

// The rules of the route dialog without its widgets: what each control shows for a route, the
// route that the controls give back, and the refusals of a definition that OK must not accept.
// The dialog holds a RouteForm in its controls; the rules here work on the same values.

#include <array>
#include <optional>
#include <string_view>

#include "form_items.h"
#include "route_def.h"

namespace voskar {

// The items of the dialog's lists; a value outside them shows as no item chosen.
inline constexpr int SwitchPosItemCount = 3;    // "NIC", "ROVNĚ", "ODBOČ"
inline constexpr int AspectItemCount = 3;       // "40km/h", "přivolávací n.", "VOLNO" = codes 1..3
inline constexpr int NextSignalItemCount = 33;  // Rem:N1..Rem:N15, N1..N15, three fixed aspects
inline constexpr int SensorItemCount = 32;
inline constexpr int LastSignalItem = 29;       // the last item that names a signal (own N15)
inline constexpr int OwnSignalItemOffset = 14;  // own signal k is item 14 + k

inline constexpr int MaxButtonNumber = 14;  // TL1..TL14 call routes
inline constexpr int MaxSignalNumber = 15;

// What the controls hold. List entries are item indices, NoItem when none is chosen.
struct RouteForm {
    int ButtonFrom = 0;                   // SEtlac1
    int ButtonTo = 0;                     // SEtlac2
    int Track = 0;                        // SEkolej
    bool EntryDirection = false;          // CBvjezd
    std::array<int, 8> SwitchItems{};     // RGvyh1..RGvyh8
    std::array<bool, 16> Detectors{};     // CBdet1..CBdet8, CBdetR1..CBdetR8
    std::array<bool, 16> Relays{};        // CBrele1..CBrele16
    bool TrainEnabled = false;            // ChBcestaENA
    bool ShuntEnabled = false;            // ChBposunENA
    int NextSignalItem = NoItem;          // CBox1navestREM
    int Signal1 = 0;                      // SEnav1
    int Signal2 = 0;                      // SEnav2
    int Signal1CodeItem = NoItem;         // CBox1navest
    int Signal2CodeItem = NoItem;         // CBox2navest
    bool Signal1Repeat = false;           // CBopakNav1
    bool Signal2Repeat = false;           // CBopakNav2
    bool AutoCancelSignal = false;        // CheBsnNVena
    bool AutoCancelRoute = false;         // CheBsnCESena
    bool AutoCancelShunt = false;         // CBsnPOSUNena
    int SignalCancelSensorItem = NoItem;  // CBsenzNV
    int RouteCancelSensorItem = NoItem;   // CBsenzCES

    friend bool operator==(const RouteForm&, const RouteForm&) = default;
};

// value itself when the list has such an item, NoItem otherwise.
int ListItem(int value, int itemCount);
// The point position as the radio group shows it: a stored 3 (only the slot's two bits can carry
// it) shows as the last item, "ODBOČ"; anything else outside 0..2 shows no item.
int SwitchPosItem(int switchPos);
// The aspect item of a signal: none for signal 0, else code - 1 when that is an item.
int AspectItem(int signal, int code);
// The repeat box of signal 1 may be checked only with a signal 1 and a following signal that is
// a signal (items 0..29), not a fixed aspect or nothing.
bool RepeatAllowed(int signal1, int nextSignalItem);
// Relays R15 and R16 belong to routes only in the role RouteRelay.
bool RelayBelongsToRoutes(int relayRole);

// The controls as loading shows a route. Spin values beyond their ranges come to the nearest end,
// as the spin edits would show them.
RouteForm LoadRouteForm(const TRouteDef& route, int relay15Role, int relay16Role);
// The route written back from the controls. A point group or list without an item writes -1,
// an aspect list without one writes code 0.
TRouteDef RouteFromForm(const RouteForm& form);

enum class RefusalButtons { OkCancel, Cancel };
enum class RouteTab { Unchanged, Sequence, Signals };  // Signals: TabSheet3, Sequence: TabSheet1

struct RouteRefusal {
    std::string_view Text;  // UTF-8
    RefusalButtons Buttons;
    RouteTab Tab;
};

// The first check that the form fails, in the order OK runs them; none when it may be accepted.
std::optional<RouteRefusal> FirstRefusal(const RouteForm& form);

}  // namespace voskar
