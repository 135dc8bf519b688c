// Stands for the host app's static methods (on a phone, Java methods called
// through JNI): a registry keyed by class, method name and signature. Each
// platform registers its own host; looking up a missing method gives null and
// calling one does nothing.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace engine {

class HostBridge {
public:
    // Arguments and result travel as strings; a void method returns "".
    using Method = std::function<std::string(std::span<const std::string> args)>;

    void registerMethod(std::string cls, std::string method, std::string signature, Method fn);
    const Method* find(std::string_view cls, std::string_view method,
                       std::string_view signature) const;
    // nullopt when the method is missing.
    std::optional<std::string> call(std::string_view cls, std::string_view method,
                                    std::string_view signature,
                                    std::span<const std::string> args = {}) const;
    // Forgets the methods; the call log stays.
    void clear() { methods_.clear(); }

    // Every call, found or not, with the game time it was made at: the latest
    // ones only (see bounded_log.hpp) unless the whole log is asked for.
    struct Call {
        double t = 0;
        std::string cls, method, signature;
        std::vector<std::string> args;
        bool found = false;
    };
    const std::vector<Call>& log() const { return log_; }
    void clearLog() { log_.clear(); }
    void keepWholeLog(bool whole) { wholeLog_ = whole; }

private:
    // Class, method and signature, compared as string views so that a
    // lookup needs no copies of its strings.
    struct KeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return view(a) < view(b);
        }
        template <class K>
        static std::tuple<std::string_view, std::string_view, std::string_view> view(const K& k) {
            return {std::get<0>(k), std::get<1>(k), std::get<2>(k)};
        }
    };
    std::map<std::tuple<std::string, std::string, std::string>, Method, KeyLess> methods_;
    // Calling is const (looking a method up changes nothing) but is recorded.
    mutable std::vector<Call> log_;
    bool wholeLog_ = false;
};

}  // namespace engine
