#pragma once

#include "PieceWork.h"
#include "TicksheetExport.h"

#include <vector>

// What one change of a work list replaced: the entries between an unchanged head and an unchanged
// tail (compared by identity). Restoring puts them back between the same head and tail, so an undo
// step holds the changed rows rather than a copy of the whole list.
class TICKSHEET_EXPORT WorkListChange
{
public:
    WorkListChange() = default;

    // The change that turns `before` into `after`.
    static WorkListChange between(const WorkList& before, const WorkList& after);

    // `after` with the replaced entries back: the list before the change.
    WorkList restore(const WorkList& after) const;

    bool isEmpty() const;
    qsizetype replacedCount() const;

private:
    qsizetype _head = 0;
    qsizetype _tail = 0;
    qsizetype _insertedCount = 0;
    WorkList _replaced;
};

// One undo step of the work list: its change, and the changes made later to the list it left
// without steps of their own (sorting in place, unrecorded edits), undone first. `before` and
// `after` name the list states on either side, so a step knows when those later changes are its.
struct TICKSHEET_EXPORT WorkListStep {
    WorkListChange change;
    std::vector<WorkListChange> laterChanges;
    quint64 before = 0;
    quint64 after = 0;

    WorkList restore(const WorkList& current) const;
};
