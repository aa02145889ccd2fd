/*
 * Keeps the plan being drawn and turns each edit into an undo command. Edit lets a change function
 * work on a copy of the plan and pushes a PlanEditCommand holding the whole plan before and after,
 * but only when the change reports success and the copy's written text differs. Pushing runs the
 * command's redo, which calls Set to replace plan_ and emit changed. Each named edit is one Edit
 * call with a lambda over the plan_edits functions. The undo stack's clean state stands for
 * "saved": Reset and MarkSaved set it, and its cleanChanged signal is passed on as
 * modifiedChanged.
 */
#include "plan_document.h"

#include <QUndoCommand>

#include <algorithm>
#include <utility>

#include "plan_edits.h"

namespace voskar {

namespace {

bool SamePlan(const TrackPlan& a, const TrackPlan& b)
{
    // The written text holds every field an edit can change; the element order does not matter.
    return FormatPlanText(a) == FormatPlanText(b);
}

// The first signal whose name equals name, or plan.planSignals.end() when there is none; the
// iterator points into the plan that was passed in.
std::vector<PlanSignal>::iterator FindSignal(TrackPlan& plan, const std::string& name)
{
    return std::ranges::find_if(plan.planSignals, [&](const PlanSignal& s) { return PlanSignalName(s) == name; });
}

}  // namespace

// The plan before and after one edit: undo and redo put the one or the other back whole.
class PlanEditCommand final : public QUndoCommand {
public:
    // The command owns its own full copies of both plans, so memory grows with the number of steps
    // times the size of the plan.
    PlanEditCommand(PlanDocument& document, const QString& text, TrackPlan before, TrackPlan after, int mergeKey)
        : QUndoCommand(text),
          document_(document),
          before_(std::move(before)),
          after_(std::move(after)),
          mergeKey_(mergeKey)
    {}

    // Neither undo nor redo touches the stack; QUndoStack calls redo once on push, which is how an
    // edit's result first reaches plan_.
    void undo() override { document_.Set(before_); }
    void redo() override { document_.Set(after_); }
    // Edits other than Move keep the default -1, which QUndoStack never merges; Move's keys are
    // always positive.
    int id() const override { return mergeKey_; }
    bool mergeWith(const QUndoCommand* other) override
    {
        // Called only for a newer command with the same id, so other is a later Move of the same
        // nodes; keeping this command's before_ and taking the newer after_ lets one undo go back
        // to before the first move.
        after_ = static_cast<const PlanEditCommand*>(other)->after_;
        return true;
    }

private:
    PlanDocument& document_;
    TrackPlan before_;
    TrackPlan after_;
    int mergeKey_;
};

PlanDocument::PlanDocument(QObject* parent) : QObject(parent)
{
    // cleanChanged fires only when the clean state flips, so a saved plan edited twice gives one
    // modifiedChanged(true).
    connect(&undo_, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

// The plan is replaced directly rather than through a command, so changed is emitted here.
// modifiedChanged is emitted as well because cleanChanged need not fire when the state does not
// flip.
void PlanDocument::Reset(const TrackPlan& plan, const QString& path, bool saved)
{
    undo_.clear();
    path_ = path;
    plan_ = plan;
    if (saved) {
        undo_.setClean();
    } else {
        // No index is clean, so even an empty history counts as modified, as for a restored plan
        // that was never saved.
        undo_.resetClean();
    }
    emit changed();
    emit modifiedChanged(Modified());
}

void PlanDocument::MarkSaved(const QString& path)
{
    path_ = path;
    // If the plan was modified, this flips the clean state and sends modifiedChanged(false);
    // changed is not emitted because the plan stays the same.
    undo_.setClean();
}

void PlanDocument::Set(const TrackPlan& plan)
{
    plan_ = plan;
    emit changed();
}

// Because the change works on a copy, a change that fails halfway leaves plan_ as it was.
bool PlanDocument::Edit(const QString& text, const std::function<bool(TrackPlan&)>& change, int mergeKey)
{
    TrackPlan after = plan_;
    if (!change(after) || SamePlan(after, plan_)) {
        return false;
    }
    // The command is built before push, so it copies plan_ while plan_ still holds the old plan;
    // the push's redo then replaces plan_.
    undo_.push(new PlanEditCommand(*this, text, plan_, std::move(after), mergeKey));
    return true;
}

std::string PlanDocument::PlaceNode(int x, int y)
{
    // The id is chosen from the current plan before the edit; the result is empty when the edit is
    // refused.
    const std::string id = NewPlanNodeId(plan_);
    return PlaceNamedNode(id, x, y) ? id : std::string();
}

bool PlanDocument::PlaceNamedNode(const std::string& id, int x, int y)
{
    return Edit(QStringLiteral("Přidat uzel"),
                [&](TrackPlan& plan) { return !PlanNodeAt(plan, x, y) && AddPlanNode(plan, id, x, y); });
}

bool PlanDocument::Join(const std::string& a, const std::string& b)
{
    return Edit(QStringLiteral("Spojit uzly"), [&](TrackPlan& plan) {
        if (!JoinPlanNodes(plan, a, b)) {
            return false;
        }
        MakePlanPoint(plan, a);
        MakePlanPoint(plan, b);
        return true;
    });
}

bool PlanDocument::JoinToPlace(const std::string& a, int x, int y)
{
    // Adding the node and joining it are one undo step; if the join fails, the copy is dropped,
    // the added node with it.
    return Edit(QStringLiteral("Spojit uzly"), [&](TrackPlan& plan) {
        std::string id;
        if (const std::optional<std::size_t> there = PlanNodeAt(plan, x, y)) {
            id = plan.nodes[*there].id;
        } else {
            id = NewPlanNodeId(plan);
            if (!AddPlanNode(plan, id, x, y)) {
                return false;
            }
        }
        if (!JoinPlanNodes(plan, a, id)) {
            return false;
        }
        MakePlanPoint(plan, a);
        MakePlanPoint(plan, id);
        return true;
    });
}

std::string PlanDocument::SplitTrack(const PlanElementRef& track, int x, int y)
{
    const std::string id = NewPlanNodeId(plan_);
    const bool split = Edit(QStringLiteral("Rozdělit úsek"),
                            [&](TrackPlan& plan) { return SplitPlanTrack(plan, track.Key, track.Other, id, x, y); });
    return split ? id : std::string();
}

bool PlanDocument::Move(const std::vector<std::string>& ids, int dx, int dy)
{
    // Moves of one selection in a row are one step back.
    std::vector<std::string> sorted = ids;
    // Sorting makes the key independent of the selection order: {b, a} and {a, b} both give "a b
    // ".
    std::ranges::sort(sorted);
    std::string key;
    for (const std::string& id : sorted) {
        key += id + ' ';
    }
    // The mask keeps 30 bits and the OR sets bit 30, so the key lies between 0x40000000 and
    // 0x7fffffff. The offsets are not part of it, so successive moves of one set merge whatever
    // their direction.
    const int mergeKey = static_cast<int>(std::hash<std::string>{}(key)&0x3fffffff) | 0x40000000;
    return Edit(
        QStringLiteral("Posunout"), [&](TrackPlan& plan) { return MovePlanNodes(plan, ids, dx, dy); }, mergeKey);
}

bool PlanDocument::Remove(const std::vector<PlanElementRef>& elements)
{
    // The lambda always succeeds; SamePlan alone decides whether anything was removed. Signals are
    // matched by name and buttons by the number's decimal text, the same keys that SignalRef and
    // ButtonRef build.
    return Edit(QStringLiteral("Smazat"), [&](TrackPlan& plan) {
        for (const PlanElementRef& element : elements) {
            switch (element.Kind) {
            case PlanElementKind::Node:
                RemovePlanNode(plan, element.Key);
                break;
            case PlanElementKind::Track:
                RemovePlanTrack(plan, element.Key, element.Other);
                break;
            case PlanElementKind::Signal:
                std::erase_if(plan.planSignals, [&](const PlanSignal& s) { return PlanSignalName(s) == element.Key; });
                break;
            case PlanElementKind::Button:
                std::erase_if(plan.buttons,
                              [&](const PlanButton& b) { return std::to_string(b.number) == element.Key; });
                break;
            }
        }
        return true;
    });
}

bool PlanDocument::RenameNode(const std::string& oldId, const std::string& newId)
{
    return Edit(QStringLiteral("Přejmenovat uzel"),
                [&](TrackPlan& plan) { return RenamePlanNode(plan, oldId, newId); });
}

bool PlanDocument::SetNodeEnd(const std::string& id, PlanEnd end)
{
    return Edit(QStringLiteral("Konec koleje"), [&](TrackPlan& plan) {
        const std::optional<std::size_t> found = FindPlanNode(plan, id);
        if (found) {
            plan.nodes[*found].end = end;
        }
        // An end equal to the current one leaves the same text, so Edit returns false.
        return found.has_value();
    });
}

bool PlanDocument::SetPoint(const std::string& id, int machine, const std::string& toe, const std::string& straight)
{
    return Edit(QStringLiteral("Výhybka"), [&](TrackPlan& plan) {
        // Whether anything changed is left to SamePlan.
        SetPlanPoint(plan, id, machine, toe, straight);
        return true;
    });
}

bool PlanDocument::SetCrossing(const std::string& id, bool crossing)
{
    return Edit(QStringLiteral("Křížení"), [&](TrackPlan& plan) {
        SetPlanCrossing(plan, id, crossing);
        return true;
    });
}

bool PlanDocument::SetTrack(const PlanElementRef& track, int detector, int kolej, int sensor)
{
    return Edit(QStringLiteral("Úsek"), [&](TrackPlan& plan) {
        // The track is found by both node ids, and its three numbers are overwritten together.
        const std::optional<std::size_t> found = FindPlanTrack(plan, track.Key, track.Other);
        if (!found) {
            return false;
        }
        plan.tracks[*found].detector = detector;
        plan.tracks[*found].kolej = kolej;
        plan.tracks[*found].sensor = sensor;
        return true;
    });
}

bool PlanDocument::PlaceSignal(const PlanSignal& signal)
{
    return Edit(QStringLiteral("Návěstidlo"), [&](TrackPlan& plan) {
        if (!FindPlanNode(plan, signal.at)) {
            return false;
        }
        // Removing any signal of that name before appending keeps at most one per name; a replaced
        // signal moves to the end of the list, which SamePlan ignores.
        std::erase_if(plan.planSignals,
                      [&](const PlanSignal& s) { return PlanSignalName(s) == PlanSignalName(signal); });
        plan.planSignals.push_back(signal);
        return true;
    });
}

bool PlanDocument::ChangeSignal(const PlanElementRef& signal, const PlanSignal& changed)
{
    return Edit(QStringLiteral("Návěstidlo"), [&](TrackPlan& plan) {
        const auto found = FindSignal(plan, signal.Key);
        if (found == plan.planSignals.end()) {
            return false;
        }
        // A name given to another signal already: the two swap nothing, the edit is refused.
        const auto other = FindSignal(plan, PlanSignalName(changed));
        // When the name stays the same, other equals found, and the change is allowed.
        if (other != plan.planSignals.end() && other != found) {
            return false;
        }
        *found = changed;
        return true;
    });
}

bool PlanDocument::PlaceButton(int number, const std::string& at)
{
    return Edit(QStringLiteral("Tlačítko"), [&](TrackPlan& plan) {
        // Refused when the node is missing, the number is taken, or it lies outside
        // 1..PlanButtonCount; a new button gets role Any and 0 in its last field.
        if (!FindPlanNode(plan, at) || FindPlanButton(plan, number) || number < 1 || number > PlanButtonCount) {
            return false;
        }
        plan.buttons.push_back({number, at, PlanButtonRole::Any, 0});
        return true;
    });
}

bool PlanDocument::ChangeButton(int oldNumber, int newNumber, PlanButtonRole role)
{
    return Edit(QStringLiteral("Tlačítko"), [&](TrackPlan& plan) {
        const std::optional<std::size_t> found = FindPlanButton(plan, oldNumber);
        const bool renumbered = newNumber != oldNumber;
        // Example: with buttons 3 and 4, ChangeButton(3, 4, r) is refused because 4 is taken, and
        // ChangeButton(3, 3, r) is refused when 3 already has role r.
        if (!found || (renumbered && FindPlanButton(plan, newNumber)) || newNumber < 1 || newNumber > PlanButtonCount ||
            (!renumbered && plan.buttons[*found].role == role)) {
            return false;
        }
        plan.buttons[*found].number = newNumber;
        plan.buttons[*found].role = role;
        return true;
    });
}

}  // namespace voskar
