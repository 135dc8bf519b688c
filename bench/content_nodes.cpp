// The per-frame cost of the content nodes the screens keep busy: a counting
// read-out relabelled every few frames, a particle system held at its cap,
// and the title character posed and drawn.
#include <engine/assets.hpp>
#include <engine/director.hpp>
#include <engine/label.hpp>
#include <engine/layer.hpp>
#include <engine/log.hpp>
#include <engine/particle_system.hpp>
#include <engine/renderer.hpp>
#include <engine/skeleton.hpp>

#include <benchmark/benchmark.h>
#include <string>

namespace {

void setUp() {
    engine::setWarningsQuiet(true);
    engine::Director::instance().reset();
    engine::Assets::instance().reset();
    engine::Assets::instance().setupDefaults();
}

void BM_LabelCountingSetString(benchmark::State& state) {
    setUp();
    auto label = engine::Label::createWithTTF("0", "fonts/HN_180520_digital-7.ttf", 40);
    int count = 0;
    for (auto _ : state) {
        label->setString(std::to_string(count++ % 1000));
        benchmark::DoNotOptimize(label->contentSize());
    }
}
BENCHMARK(BM_LabelCountingSetString);

void BM_LabelDraw(benchmark::State& state) {
    setUp();
    auto label = engine::Label::createWithTTF("120/80", "fonts/HN_180520_digital-7.ttf", 40);
    engine::NullRenderer renderer;
    for (auto _ : state) {
        label->draw(renderer, engine::Affine::identity());
    }
}
BENCHMARK(BM_LabelDraw);

// A forever-emitting system is stepped until it holds maxParticles, then
// each iteration is one 1/60 s update and one draw.
void BM_ParticleTick(benchmark::State& state) {
    setUp();
    auto scene = engine::Scene::create();
    auto* ps = scene->addChild(engine::ParticleSystem::create("EventParticle1.plist"));
    ps->setDuration(-1);
    for (int i = 0; i < 240; ++i) {
        ps->update(1.0f / 60);
    }
    engine::NullRenderer renderer;
    for (auto _ : state) {
        ps->update(1.0f / 60);
        ps->draw(renderer, engine::Affine::identity());
    }
    state.counters["particles"] = ps->particleCount();
}
BENCHMARK(BM_ParticleTick);

void BM_SkeletonTick(benchmark::State& state) {
    setUp();
    auto sk =
        engine::SkeletonAnimation::create("ZEL_110620_MS_Char.json", "ZEL_110620_MS_Char.atlas");
    sk->setAnimation(1, "Idle_eb", true);
    engine::NullRenderer renderer;
    for (auto _ : state) {
        sk->update(1.0f / 60);
        sk->draw(renderer, engine::Affine::identity());
    }
    state.counters["placeholder"] = sk->isPlaceholder() ? 1 : 0;
}
BENCHMARK(BM_SkeletonTick);

}  // namespace

BENCHMARK_MAIN();
