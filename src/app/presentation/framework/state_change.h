#pragma once

#include <utility>

// The one step of a screen state's plain setter: the new value goes into the member and the state's views hear of it
// through its changed() signal.
template <class State, class Member, class Value>
void setAndNotify(State& state, Member& member, Value&& value)
{
    member = std::forward<Value>(value);
    emit state.changed();
}
