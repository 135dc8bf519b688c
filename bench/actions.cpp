// The cost of one tick of actions: 10,000 nodes, each running one
// repeat-forever sequence of an eased move, a scale, a fade, a delay and a
// callback (one top-level action per node, five inside it).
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

constexpr int kNodes = 10'000;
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
    const double perAction = ns / static_cast<double>(ticks) / (kNodes * kActionsPerNode);
    state.counters["ns_per_action"] = perAction;
    state.counters["ns_per_step"] = perAction / kStepsPerSequence;
    state.counters["allocs_per_tick"] = static_cast<double>(allocs) / static_cast<double>(ticks);
}

// Actions alone: the nodes are stepped one by one, as the director does.
void BM_ActionTick(benchmark::State& state) {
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
BENCHMARK(BM_ActionTick)->Unit(benchmark::kMicrosecond);

// The whole director tick over a running scene of the same nodes: the tree
// walk, per-frame updates and schedules come on top.
void BM_DirectorTick(benchmark::State& state) {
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
BENCHMARK(BM_DirectorTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
