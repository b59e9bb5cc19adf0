/*
 * Sums the straight segments between corners; no corner or one gives 0.
 */
#include "navigation_path.h"

namespace engine {

float NavigationPath::length() const {
    float total = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) total += glm::length(corners[i] - corners[i - 1]);
    return total;
}

}  // namespace engine
