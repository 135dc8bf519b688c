// The registry of host methods, and the log of every call the game made.
#include <engine/bounded_log.hpp>
#include <engine/director.hpp>
#include <engine/host_bridge.hpp>

namespace engine {

void HostBridge::registerMethod(std::string cls, std::string method, std::string signature,
                                Method fn) {
    methods_[std::make_tuple(std::move(cls), std::move(method), std::move(signature))] =
        std::move(fn);
}

const HostBridge::Method* HostBridge::find(std::string_view cls, std::string_view method,
                                           std::string_view signature) const {
    auto it = methods_.find(std::make_tuple(cls, method, signature));
    return it == methods_.end() || !it->second ? nullptr : &it->second;
}

std::optional<std::string> HostBridge::call(std::string_view cls, std::string_view method,
                                            std::string_view signature,
                                            std::span<const std::string> args) const {
    const Method* fn = find(cls, method, signature);
    appendToLog(log_,
                Call{Director::instance().time(), std::string(cls), std::string(method),
                     std::string(signature), std::vector<std::string>(args.begin(), args.end()),
                     fn != nullptr},
                wholeLog_);
    if (!fn) {
        return std::nullopt;
    }
    // A copy, so a host method may register or clear methods while it runs.
    const Method copy = *fn;
    return copy(args);
}

}  // namespace engine
