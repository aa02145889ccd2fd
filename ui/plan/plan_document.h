#pragma once

// The plan being drawn: a TrackPlan, the file it belongs to, and the undo stack through which
// every edit goes. The drawing and the panel show it and change it only through its edits, each
// one command that undo takes back whole.

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>
#include <string>
#include <vector>

#include "plan_element.h"
#include "track_plan.h"

namespace voskar {

class PlanDocument final : public QObject {
    Q_OBJECT

public:
    explicit PlanDocument(QObject* parent = nullptr);

    const TrackPlan& Plan() const { return plan_; }
    QUndoStack& UndoStack() { return undo_; }

    // A plan that starts afresh (new, opened, restored): no undo history. Saved: its file holds it.
    void Reset(const TrackPlan& plan, const QString& path, bool saved);
    const QString& Path() const { return path_; }
    bool Modified() const { return !undo_.isClean(); }
    void MarkSaved(const QString& path);

    // One edit: change works on a copy of the plan; when it succeeds and changed something, the
    // change becomes a command on the stack. A move of the same nodes in a row merges into one.
    bool Edit(const QString& text, const std::function<bool(TrackPlan&)>& change, int mergeKey = -1);

    // The edits the window offers, as commands. Each gives false when it changed nothing.
    std::string PlaceNode(int x, int y);  // the new node's id; empty when a node stands there
    bool PlaceNamedNode(const std::string& id, int x, int y);
    // A node that gets its third track by a join becomes a point (see MakePlanPoint).
    bool Join(const std::string& a, const std::string& b);
    // Joins a to a new node at x, y (or to the node standing there).
    bool JoinToPlace(const std::string& a, int x, int y);
    // A new node at x, y on the track: the track becomes two. The new node's id; empty: nothing.
    std::string SplitTrack(const PlanElementRef& track, int x, int y);
    bool Move(const std::vector<std::string>& ids, int dx, int dy);
    bool Remove(const std::vector<PlanElementRef>& elements);
    bool RenameNode(const std::string& oldId, const std::string& newId);
    bool SetNodeEnd(const std::string& id, PlanEnd end);
    bool SetPoint(const std::string& id, int machine, const std::string& toe, const std::string& straight);
    bool SetCrossing(const std::string& id, bool crossing);
    bool SetTrack(const PlanElementRef& track, int detector, int kolej, int sensor);
    // A signal at node at facing toward; replaces the one of that name.
    bool PlaceSignal(const PlanSignal& signal);
    bool ChangeSignal(const PlanElementRef& signal, const PlanSignal& changed);
    bool PlaceButton(int number, const std::string& at);
    bool ChangeButton(int oldNumber, int newNumber, PlanButtonRole role);

signals:
    void changed();  // the plan is another now (an edit, undo, redo, reset)
    void modifiedChanged(bool modified);

private:
    friend class PlanEditCommand;
    void Set(const TrackPlan& plan);

    TrackPlan plan_;
    QString path_;
    QUndoStack undo_;
};

}  // namespace voskar
