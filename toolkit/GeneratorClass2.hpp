// The toolkit every screen builds with: node factories, entry and exit
// effects, progress bars, labels, particle bursts, sounds, hints and the coin
// store. One instance, the global Gen; it is never part of a scene.
#pragma once

#include <engine/label.hpp>
#include <engine/layer.hpp>
#include <engine/progress_timer.hpp>
#include <engine/skeleton.hpp>
#include <engine/sprite.hpp>

#include <string>

// Where nodes wait while they are not in use.
inline constexpr engine::Vec2 kOffScreen{100000, 100000};
// Where the icon of the next tool stands.
inline constexpr engine::Vec2 kTrayPoint{350, 100};
// The tag of the current hint.
inline constexpr int kHintTag = 101;

class GeneratorClass2 : public engine::Layer {
public:
    using Node = engine::Node;
    using Sprite = engine::Sprite;
    using Vec2 = engine::Vec2;

    // Makes sure the engine's director exists before Gen does, so that at exit
    // Gen (and whatever hangs on it) goes first, while the director is alive.
    GeneratorClass2();

    // --- sprites (each is added to parent) ---------------------------------
    Sprite* GetSprite(Node* parent, float scale, std::string file, Vec2 pos, int z);
    Sprite* GetSprite(Node* parent, float scale, std::string file, Vec2 pos);
    Sprite* GetSprite(Node* parent, float scale, std::string file, Vec2 pos, int z, int opacity);
    Sprite* GetSprite(Node* parent, float scale, std::string file);
    Sprite* GetSprite(Node* parent, std::string file);
    Sprite* GetSprite(Node* parent, float scale, Vec2 pos, int z);
    Sprite* GetSprite(Node* parent, float scale, Vec2 pos);
    Sprite* GetSprite(Node* parent, float scale);
    Sprite* GetSprite(Node* parent);
    Vec2 GetCenter(Node* node);

    // --- effects --------------------------------------------------------------
    Sprite* DefaultValue(Sprite* sprite);
    Sprite* ENTRY_EFFECT(Sprite* sprite, float delay);
    // kind 1 left, 2 right, 3 top, 4 bottom.
    void ObjEntryEffect(Node* node, Vec2 target, int kind, float duration, float delay, bool sound);
    void ObjExitEffect(Node* node, int kind, float duration, float delay, bool sound);

    // --- progress bars ----------------------------------------------------------
    engine::ProgressTimer* GetHorizontalProgress(Node* parent, float scale, const char* frame,
                                                 const char* fill, Vec2 pos);
    engine::ProgressTimer* GetVerticalProgress(Node* parent, float scale, const char* frame,
                                               const char* fill, Vec2 pos);
    engine::ProgressTimer* GetHorizontalProgress(Node* parent, float scale, std::string fill,
                                                 Vec2 pos);
    engine::ProgressTimer* GetVerticalProgress(Node* parent, float scale, std::string fill,
                                               Vec2 pos);

    // --- skeletons and labels ----------------------------------------------------
    engine::SkeletonAnimation* GetSkeletonAnimation(Node* parent, float scale, const char* name,
                                                    Vec2 pos, const char* animation);
    engine::Label* createLabel(Node* parent, std::string text, std::string fontFile, Vec2 pos,
                               float size, engine::Color3B color, int z);
    engine::Label* createLabelSystem(Node* parent, std::string text, std::string fontName, Vec2 pos,
                                     float size, engine::Color3B color, int z);

    // --- particles and sounds ------------------------------------------------------
    void PlayCompPar(Node* parent, Vec2 pos, bool voice);
    void PlayParAny(Node* parent, std::string file, Vec2 pos, bool relative, int z, float duration,
                    int rotation);
    void TapParticle(Vec2 pos);
    void PlayNOSound();

    // --- hints -----------------------------------------------------------------------
    void SetMoveInstruction(Node* parent, Vec2 from, Vec2 to, float delay);
    void SetScaleInstruction(Node* parent, Vec2 at, float delay);
    void SetDoubleMoveInstruction(Node* parent, Vec2 a, Vec2 b, Vec2 c, float delay);
    void SetJumpInstruction(Node* parent, Vec2 at, float delay);
    void SetMoveInstruction(Node* parent, Vec2 from, Vec2 to, int tag, float ignored);
    void SetScaleInstruction(Node* parent, Vec2 at, int tag, float ignored);
    void SetRoundInstruction(Node* parent, Vec2 at, int tag, float ignored);
    void ClearInstruction(Node* parent);
    void ClearInstruction(Node* parent, int tag);
    void hide_indication(Node* parent);
    void show_indication(Node* parent);

    // --- coins (stored setting "COIN_DATA") -----------------------------------------
    int getTotalCoin();
    void setTotalCoin(int amount);
};

extern GeneratorClass2 Gen;
