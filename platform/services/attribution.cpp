/*
 * Gives each revenue mediator its text, with "?" for a value outside the enum.
 */
#include "services/attribution.h"

namespace engine::services {

std::string_view mediatorName(RevenueMediator mediator) {
    switch (mediator) {
        case RevenueMediator::MediationNetwork: return "mediation";
        case RevenueMediator::DirectNetwork: return "direct";
    }
    return "?";
}

}  // namespace engine::services
