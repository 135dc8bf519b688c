// The surgery kit: the pieces several surgeries share (check-up tools, the
// blood-pressure cuff and meter, the injection pop-up and the injection,
// magnifier and X-ray, ointment and cotton, marker and knife along a path,
// stitch lines, the laser over stitched cuts, the healing clock). Each piece
// builds its nodes with the shared names, gives the rows of its steps and
// runs their sequences; a surgery passes in only what differs, as a small
// table of its own numbers.
#pragma once

#include "surgery/SharedNodes.hpp"
#include "surgery/SurgeryLayer.hpp"

#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace kit {

using engine::Rect;
using engine::Vec2;
using step::Step;

// What a piece works on: the layer that runs the steps and the shared nodes
// it keeps (both the surgery itself).
struct Kit {
    SurgeryLayer& layer;
    SharedNodes& n;
};
template <class S>
Kit of(S& surgery) {
    return {surgery, surgery};
}

// Rows and groups of rows, joined in order into one stage table.
template <class... Parts>
std::vector<Step> table(Parts&&... parts) {
    std::vector<Step> rows;
    auto add = [&rows](auto&& part) {
        if constexpr (std::is_same_v<std::decay_t<decltype(part)>, Step>) {
            rows.push_back(std::forward<decltype(part)>(part));
        } else {
            for (auto& row : part) {
                rows.push_back(std::move(row));
            }
        }
    };
    (add(std::forward<Parts>(parts)), ...);
    return rows;
}

// One sprite of the patient (or of the scene around it), into its field.
struct Part {
    engine::Sprite** field;
    const char* name;
    std::string image;
    std::optional<Vec2> at;  // the centre when not given
};
// Builds the parts in the order given: each surgery lists its own.
void buildParts(SurgeryLayer& layer, std::initializer_list<Part> parts);

// The closed lid shows a quarter of the time, the lashes the rest, without
// end; lashes may be null where only the lid blinks.
void blink(engine::Sprite* lid, engine::Sprite* lashes = nullptr);

}  // namespace kit
