/*
 * Holds the process-wide services pointer without owning it; Instance returns null until
 * SetInstance is called.
 */
#include "game/services/publisher_services.h"

namespace game {
namespace {
PublisherServices* g_instance = nullptr;
}

PublisherServices* PublisherServices::Instance() { return g_instance; }
void PublisherServices::SetInstance(PublisherServices* services) { g_instance = services; }

}  // namespace game
