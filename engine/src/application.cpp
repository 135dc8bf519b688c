/*
 * Remembers the application built last for instance() to return; destroying an earlier one leaves
 * that pointer alone.
 */
#include <engine/application.hpp>

namespace engine {

namespace {
Application* live = nullptr;
}  // namespace

Application::Application() {
    live = this;
}

Application::~Application() {
    if (live == this) {
        live = nullptr;
    }
}

Application* Application::instance() {
    return live;
}

}  // namespace engine
