/*
 * Records one change to a work list as the run of entries between the longest unchanged head and
 * tail of the two lists, and rebuilds the earlier list from the later one. WorkListStep undoes its
 * later changes, newest first, and then its own change.
 */
#include "WorkListChange.h"

#include <algorithm>

WorkListChange WorkListChange::between(const WorkList& before, const WorkList& after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    // Example: before [a,b,c,d] and after [a,x,d] give head 1 and tail 1.
    while (head < shorter && before.at(head) == after.at(head))
        ++head;
    qsizetype tail = 0;
    // The tail is limited to shorter − head so it never overlaps the head; with the example,
    // inserted is 1 and replaced is [b,c].
    while (tail < shorter - head && before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
        ++tail;

    WorkListChange change;
    change._head = head;
    change._tail = tail;
    change._insertedCount = after.size() - head - tail;
    change._replaced = before.mid(head, before.size() - head - tail);
    return change;
}

WorkList WorkListChange::restore(const WorkList& after) const
{
    if (isEmpty())
        return after;
    WorkList before;
    // Keeps the head of after, puts back the replaced run in place of the inserted run, then keeps
    // the rest.
    before.reserve(after.size() - _insertedCount + _replaced.size());
    before.append(after.mid(0, _head));
    before.append(_replaced);
    before.append(after.mid(_head + _insertedCount));
    return before;
}

bool WorkListChange::isEmpty() const
{
    return _insertedCount == 0 && _replaced.isEmpty();
}

qsizetype WorkListChange::replacedCount() const
{
    return _replaced.size();
}

WorkList WorkListStep::restore(const WorkList& current) const
{
    WorkList list = current;
    // Runs in reverse: the newest later change was made last, so it is undone first.
    for (auto later = laterChanges.crbegin(); later != laterChanges.crend(); ++later)
        list = later->restore(list);
    return change.restore(list);
}
