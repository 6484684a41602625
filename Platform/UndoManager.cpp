/*
 * Keeps an undo stack and a redo stack of named steps, each a list of inverse calls. registerUndo
 * adds a one-call step, or appends to the open group while a group is open or while a step is
 * being replayed. runStep pops a step and runs its calls from last to first with the undoing or
 * redoing flag set. Whatever those calls register is pushed onto the opposite stack under the same
 * name. A position counter moves by one for each step done, undone or redone, and isClean compares
 * it with the clean mark's position.
 */
#include "UndoManager.h"

#include <utility>

UndoManager::UndoManager(QObject* parent)
    : QObject(parent)
{
}

UndoManager::~UndoManager() = default;

std::vector<UndoManager::Step>& UndoManager::targetStack()
{
    return _undoing ? _redoStack : _undoStack;
}

void UndoManager::registerUndo(Action inverse)
{
    if (!inverse || !isUndoRegistrationEnabled())
        return;
    if (_groupingLevel > 0) {
        _openGroup.actions.push_back(std::move(inverse));
        return;
    }
    if (_undoing || _redoing) {
        // runStep collects the inverse of the step being undone or redone.
        _openGroup.actions.push_back(std::move(inverse));
        return;
    }
    // A new step after undoing below the clean mark branches history. For example, save at
    // position 2, undo to 1, then register: the position is 2 again but the state differs, so the
    // mark can no longer be reached.
    const bool wasClean = isClean();
    _redoStack.clear();
    if (_position < _cleanPosition)
        _cleanReachable = false;
    _undoStack.push_back(Step {{std::move(inverse)}, QString()});
    ++_position;
    emit changed();
    if (wasClean != isClean())
        emit cleanChanged(isClean());
}

void UndoManager::setActionName(const QString& name)
{
    if (_undoing || _redoing || !isUndoRegistrationEnabled())
        return; // a replayed step keeps its name; an unrecorded change must not rename the last step
    if (_groupingLevel > 0)
        _openGroup.name = name;
    else if (!_undoStack.empty())
        _undoStack.back().name = name;
    emit changed();
}

void UndoManager::beginUndoGrouping()
{
    ++_groupingLevel;
}

void UndoManager::endUndoGrouping()
{
    if (_groupingLevel == 0)
        return;
    // Only the outermost end commits the group. During replay the group stays in _openGroup so
    // that runStep collects it with the rest of the inverse.
    if (--_groupingLevel > 0 || _undoing || _redoing)
        return;
    Step group = std::exchange(_openGroup, Step {});
    // An empty group leaves no step, and the position and clean state are unchanged.
    if (group.actions.empty())
        return;
    const bool wasClean = isClean();
    _redoStack.clear();
    if (_position < _cleanPosition)
        _cleanReachable = false;
    _undoStack.push_back(std::move(group));
    ++_position;
    emit changed();
    if (wasClean != isClean())
        emit cleanChanged(isClean());
}

int UndoManager::groupingLevel() const
{
    return _groupingLevel;
}

void UndoManager::disableUndoRegistration()
{
    ++_disabledLevel;
}

void UndoManager::enableUndoRegistration()
{
    if (_disabledLevel > 0)
        --_disabledLevel;
}

bool UndoManager::isUndoRegistrationEnabled() const
{
    return _disabledLevel == 0;
}

bool UndoManager::canUndo() const
{
    return !_undoStack.empty();
}

bool UndoManager::canRedo() const
{
    return !_redoStack.empty();
}

void UndoManager::runStep(std::vector<Step>& from, bool undoing)
{
    if (from.empty() || _undoing || _redoing)
        return;
    const bool wasClean = isClean();
    Step step = std::move(from.back());
    from.pop_back();
    // An open group is set aside so that the replayed calls' registrations form the inverse alone;
    // it is restored afterwards.
    const Step saved = std::exchange(_openGroup, Step {});
    (undoing ? _undoing : _redoing) = true;
    // Running in reverse undoes the latest change of a group first, so each inverse sees the state
    // it was recorded against.
    for (auto it = step.actions.rbegin(); it != step.actions.rend(); ++it)
        (*it)();
    (undoing ? _undoing : _redoing) = false;
    Step inverse = std::exchange(_openGroup, saved);
    inverse.name = step.name;
    // If the replay registers nothing, there is no step to reverse this one, but the position
    // still moves.
    if (!inverse.actions.empty())
        (undoing ? _redoStack : _undoStack).push_back(std::move(inverse));
    _position += undoing ? -1 : 1;
    emit changed();
    if (wasClean != isClean())
        emit cleanChanged(isClean());
}

void UndoManager::undo()
{
    runStep(_undoStack, true);
}

void UndoManager::redo()
{
    runStep(_redoStack, false);
}

bool UndoManager::isUndoing() const
{
    return _undoing;
}

bool UndoManager::isRedoing() const
{
    return _redoing;
}

QString UndoManager::undoActionName() const
{
    return _undoStack.empty() ? QString() : _undoStack.back().name;
}

QString UndoManager::redoActionName() const
{
    return _redoStack.empty() ? QString() : _redoStack.back().name;
}

int UndoManager::undoCount() const
{
    return static_cast<int>(_undoStack.size());
}

int UndoManager::redoCount() const
{
    return static_cast<int>(_redoStack.size());
}

void UndoManager::removeAllActions()
{
    const bool wasClean = isClean();
    _undoStack.clear();
    _redoStack.clear();
    _openGroup = Step {};
    _groupingLevel = 0;
    // The history is gone: the current state is only clean if it was.
    _cleanReachable = wasClean;
    _position = 0;
    _cleanPosition = 0;
    emit changed();
}

void UndoManager::setClean()
{
    const bool wasClean = isClean();
    _cleanPosition = _position;
    _cleanReachable = true;
    if (!wasClean)
        emit cleanChanged(true);
}

void UndoManager::noteChangeWithoutUndo()
{
    // Unlike the other state changes, this emits only cleanChanged and not changed, because the
    // stacks are untouched.
    const bool wasClean = isClean();
    _cleanReachable = false;
    if (wasClean)
        emit cleanChanged(false);
}

bool UndoManager::isClean() const
{
    return _cleanReachable && _position == _cleanPosition;
}

void UndoManager::discardCleanMark()
{
    const bool wasClean = isClean();
    _cleanReachable = false;
    emit changed();
    if (wasClean)
        emit cleanChanged(false);
}
