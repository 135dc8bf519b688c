// The cost of one tick of actions: 10,000 or 100,000 nodes (the argument;
// 1,000 too, few enough to stay in one core's own cache),
// each running one repeat-forever sequence of an eased move, a scale, a fade,
// a delay and a callback (one top-level action per node, five inside it).
// BM_FlatArrays does the same work as one tight loop over plain arrays: the
// floor the engine is compared against on the same machine.
//
// Counters:
//   ns_per_action   tick time / (nodes x top-level actions per node)
//   ns_per_step     the same divided by the five actions in each sequence
//   allocs_per_tick heap allocations during the timed ticks / ticks
//
// Allocations are counted by replacing the global operator new below.
#include <engine/action.hpp>
#include <engine/director.hpp>
#include <engine/layer.hpp>
#include <engine/node.hpp>

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<long long> allocations{0};

void* countedAlloc(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) {
    return countedAlloc(n);
}
void* operator new[](std::size_t n) {
    return countedAlloc(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {
using namespace engine;

constexpr int kActionsPerNode = 1;
constexpr int kStepsPerSequence = 5;
constexpr double kTick = 1.0 / 60;

long long callbacks = 0;

ActionPtr loopFor(int i) {
    const float side = (i % 2 == 0) ? 1.0f : -1.0f;
    return repeatForever(seq(easeSineOut(moveBy(0.5, {40 * side, 10})), scaleTo(0.25, 1.2f),
                             fadeTo(0.25, 128), delay(0.1), call([] { ++callbacks; })));
}

// Nodes start at different points of their loop, as they would in a game.
void desync(const std::vector<Node*>& nodes) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (std::size_t k = 0; k < i % 67; ++k) {
            nodes[i]->stepActions(kTick);
        }
    }
}

void report(benchmark::State& state, double ns, long long allocs, long long ticks) {
    const double nodes = static_cast<double>(state.range(0));
    const double perAction = ns / static_cast<double>(ticks) / (nodes * kActionsPerNode);
    state.counters["ns_per_action"] = perAction;
    state.counters["ns_per_step"] = perAction / kStepsPerSequence;
    state.counters["allocs_per_tick"] = static_cast<double>(allocs) / static_cast<double>(ticks);
}

// Actions alone: the nodes are stepped one by one, as the director does.
void BM_ActionTick(benchmark::State& state) {
    const auto kNodes = static_cast<int>(state.range(0));
    Director::instance().reset();
    auto root = Node::create();
    std::vector<Node*> nodes;
    for (int i = 0; i < kNodes; ++i) {
        Node* n = root->addChild(Node::create());
        n->run(loopFor(i));
        nodes.push_back(n);
    }
    desync(nodes);
    double ns = 0;
    long long ticks = 0;
    const long long before = allocations.load();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (Node* n : nodes) {
            n->stepActions(kTick);
        }
        ns +=
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        ++ticks;
    }
    report(state, ns, allocations.load() - before, ticks);
    benchmark::DoNotOptimize(callbacks);
}
BENCHMARK(BM_ActionTick)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// The whole director tick over a running scene of the same nodes: the tree
// walk, per-frame updates and schedules come on top.
void BM_DirectorTick(benchmark::State& state) {
    const auto kNodes = static_cast<int>(state.range(0));
    Director& d = Director::instance();
    d.reset();
    auto scene = Scene::create();
    Scene* s = scene.get();
    std::vector<Node*> nodes;
    for (int i = 0; i < kNodes; ++i) {
        Node* n = s->addChild(Node::create());
        n->run(loopFor(i));
        nodes.push_back(n);
    }
    desync(nodes);
    d.runWithScene(std::move(scene));
    for (int i = 0; i < 10; ++i) {
        d.tick(kTick);
    }
    double ns = 0;
    long long ticks = 0;
    const long long before = allocations.load();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        d.tick(kTick);
        ns +=
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        ++ticks;
    }
    report(state, ns, allocations.load() - before, ticks);
    d.reset();
}
BENCHMARK(BM_DirectorTick)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// The same loop as plain data: each node's phase in its 1.1 s loop and the
// values the five steps drive, stepped in one pass with no calls but sinf
// and the rounding of the opacity.
void BM_FlatArrays(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    constexpr double kMove = 0.5, kScale = 0.25, kFade = 0.25, kWait = 0.1;
    constexpr double kLoop = kMove + kScale + kFade + kWait;
    struct Flat {
        std::vector<double> phase;
        std::vector<float> x, y, scale;
        std::vector<int> opacity;
    } f{std::vector<double>(n), std::vector<float>(n), std::vector<float>(n),
        std::vector<float>(n, 1), std::vector<int>(n, 255)};
    for (std::size_t i = 0; i < n; ++i) {
        f.phase[i] = static_cast<double>(i % 67) * kTick;
    }
    auto clamp01 = [](double t) { return static_cast<float>(t < 0 ? 0 : t > 1 ? 1 : t); };
    double ns = 0;
    long long ticks = 0;
    const long long before = allocations.load();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < n; ++i) {
            double p = f.phase[i] + kTick;
            if (p >= kLoop) {
                p -= kLoop;
                ++callbacks;
            }
            f.phase[i] = p;
            const float side = (i % 2 == 0) ? 1.0f : -1.0f;
            const float move = std::sin(clamp01(p / kMove) * 1.5707964f);
            f.x[i] = 40 * side * move;
            f.y[i] = 10 * move;
            f.scale[i] = 1 + 0.2f * clamp01((p - kMove) / kScale);
            f.opacity[i] = static_cast<int>(
                std::lround(255.0f - 127.0f * clamp01((p - kMove - kScale) / kFade)));
        }
        ns +=
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        ++ticks;
    }
    report(state, ns, allocations.load() - before, ticks);
    benchmark::DoNotOptimize(f.x.data());
    benchmark::DoNotOptimize(f.opacity.data());
    benchmark::DoNotOptimize(callbacks);
}
BENCHMARK(BM_FlatArrays)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
