/*
 * Keeps one process-wide platform pointer, not owned here and null until set.
 */
#include <engine/platform.hpp>

namespace engine {

namespace {
Platform* running = nullptr;
}  // namespace

Platform* Platform::current() {
    return running;
}

void Platform::setCurrent(Platform* platform) {
    running = platform;
}

}  // namespace engine
