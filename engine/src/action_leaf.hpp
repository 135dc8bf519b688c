// The actions at the bottom of a composition (moves, fades, calls...): the
// progress a sequence or an ease hands down goes straight to their own
// update, without a second virtual call on the way.
#pragma once

#include <engine/action.hpp>

namespace engine {

template <class Self>
class Leaf : public FiniteAction {
public:
    using FiniteAction::FiniteAction;
    void updateAt(double t) final { static_cast<Self&>(*this).Self::update(static_cast<float>(t)); }
};

}  // namespace engine
