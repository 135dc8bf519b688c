// The page's pictures. Each scene's pictures are asked for as it arrives and
// decoded by the page's own worker (a second small wasm running the game's
// decoder, library_decode.js), or, where no worker could start, on the main
// thread a slice at a time; their pixels go up a slice at a time before each
// frame, and while the game waits for a pack. A frame is looked over before it is drawn: one that
// would meet a picture still on its way is not drawn at all, so the page keeps showing the last
// one, game time waits, and the same moment is drawn once the pictures are in, as the desktop does.
// A wait in which no picture has come for 2 s draws with what is missing loaded on the spot.
#include "web_impl.hpp"

#include <engine/director.hpp>

#include <emscripten.h>
#include <unordered_map>

namespace engine {

namespace {

constexpr double kFrameUploadMs = 3;
constexpr std::size_t kHeldUploadBytes = std::size_t(8) << 20;
constexpr double kHeldUploadMs = 10;
constexpr double kLongestWaitMs = 2000;
// The answer's numbers, as library_decode.js writes them.
enum Field { kTicket, kOk, kFullWidth, kFullHeight, kX0, kY0, kX1, kY1, kWidth, kHeight, kBytes };
constexpr int kFields = 11;

// Tickets are the page's, so that a renderer made after a lost context never
// takes an answer meant for the one before it.
std::uint32_t nextPageTicket = 1;

class WorkerDecoder : public ImageLoader::Away {
public:
    bool send(std::uint32_t ticket, const ImageLoader::Ask& ask,
              std::vector<std::uint8_t> bytes) override {
        const std::uint32_t page = nextPageTicket++;
        if (!ls_web_decoder_send(page, bytes.data(), static_cast<int>(bytes.size()), ask.cut,
                                 ask.trim, ask.scaleX, ask.scaleY, ask.kept.x0, ask.kept.y0,
                                 ask.kept.x1, ask.kept.y1, ask.fullWidth, ask.fullHeight)) {
            return false;
        }
        tickets_.emplace(page, ticket);
        return true;
    }

    std::optional<Answer> take() override {
        int f[kFields] = {};
        while (ls_web_decoder_next(f) != 0) {
            const auto it = tickets_.find(static_cast<std::uint32_t>(f[kTicket]));
            char why[256] = {};
            if (it == tickets_.end()) {
                ls_web_decoder_take(nullptr, why, sizeof why);
                continue;
            }
            Answer answer{it->second, {}};
            tickets_.erase(it);
            PreparedImage image;
            image.fullWidth = f[kFullWidth];
            image.fullHeight = f[kFullHeight];
            image.kept = {f[kX0], f[kY0], f[kX1], f[kY1]};
            image.width = f[kWidth];
            image.height = f[kHeight];
            // Pixels that do not fill the picture they say are no picture.
            const bool whole = f[kOk] != 0 && image.width > 0 && image.height > 0 &&
                               std::size_t(f[kBytes]) == std::size_t(image.paddedWidth()) *
                                                             std::size_t(image.paddedHeight()) * 4;
            if (whole) {
                image.rgba.resize(std::size_t(f[kBytes]));
                ls_web_decoder_take(image.rgba.data(), why, sizeof why);
                answer.decoded.image = std::move(image);
            } else {
                ls_web_decoder_take(nullptr, why, sizeof why);
                answer.decoded.why =
                    f[kOk] != 0 ? "the worker's pixels do not fill the picture" : why;
            }
            return answer;
        }
        return std::nullopt;
    }

    bool working() const override { return ls_web_decoder_state() != 2; }

private:
    std::unordered_map<std::uint32_t, std::uint32_t> tickets_;  // the page's to the loader's
};

}  // namespace

void WebPlatform::Impl::newRenderer() {
    renderer.reset();
    renderer = std::make_unique<GlRenderer>();
    pictures = ScenePictures(ScenePictures::kFadeBudget);
    heldSince = 0;
    picturesIn = 0;
    if (ls_web_decoder_start() != 0) {
        renderer->textures().decodeAway(std::make_unique<WorkerDecoder>());
    }
}

void WebPlatform::Impl::takeInPictures() {
    if (contextLost || !renderer) {
        return;
    }
    TextureStore& store = renderer->textures();
    pictures.update(store);
    // A frame that draws nothing (held back, or waiting for a pack) has
    // more time for pictures.
    const bool drawing = heldSince == 0 && awaited.empty();
    const double budgetMs = drawing ? kFrameUploadMs : kHeldUploadMs;
    const std::size_t most = drawing ? TextureStore::kFrameUploadBytes : kHeldUploadBytes;
    const double start = emscripten_get_now();
    std::size_t slices = 0;
    do {
        store.pump(TextureStore::kUploadSliceBytes);
    } while (store.picturesToTakeIn() && ++slices * TextureStore::kUploadSliceBytes < most &&
             emscripten_get_now() - start < budgetMs);
}

bool WebPlatform::Impl::drawFrame() {
    Director& director = Director::instance();
    GlRenderer& r = *renderer;
    TextureStore& store = r.textures();
    takeInPictures();

    const double now = emscripten_get_now();
    // A wait is long once no picture has come for a while: a busy worker on
    // a slow phone still brings a large scene's pictures in.
    const ImageLoader::Decodes decoded = store.decodes();
    if (decoded.here + decoded.away != picturesIn) {
        picturesIn = decoded.here + decoded.away;
        if (heldSince > 0) {
            heldSince = now;
        }
    }
    if (heldSince == 0 || now - heldSince < kLongestWaitMs) {
        store.setWaitWhenDrawn(false);
        r.beginLooking();
        director.draw(r);
        r.endLooking();
        if (store.missedThisFrame()) {
            if (heldSince == 0) {
                heldSince = now;
            }
            store.serveAway();  // what the look asked for goes to the worker now
            return false;
        }
    }
    heldSince = 0;
    store.setWaitWhenDrawn(true);
    const Size space = director.view() ? director.view()->visibleSize()
                                       : Size(float(pixelWidth), float(pixelHeight));
    r.beginFrame(bufferWidth, bufferHeight, space);
    director.draw(r);
    r.endFrame();
    return true;
}

}  // namespace engine

extern "C" {

// The worker has answered: it gets more to do at once, rather than at the
// next frame (a page in the background may get one a second). While a
// frame is held back (or the game waits for a pack) nothing else is done,
// so what came is taken in and sent up now, as the desktop does between
// the turns of its wait, and the held frame is drawn at the next.
EMSCRIPTEN_KEEPALIVE void ls_web_decoder_answered() {
    auto* p = dynamic_cast<engine::WebPlatform*>(engine::Platform::current());
    if (p == nullptr || !p->impl().renderer) {
        return;
    }
    engine::WebPlatform::Impl& impl = p->impl();
    if (impl.heldSince > 0 || !impl.awaited.empty()) {
        impl.takeInPictures();
    } else {
        impl.renderer->textures().serveAway();
    }
}

// The page's count of pictures decoded on its main thread (0), by its
// worker (1), and the worker's state (2: 0 starting, 1 running, 2 failed or none).
EMSCRIPTEN_KEEPALIVE int ls_web_decodes(int which) {
    auto* p = dynamic_cast<engine::WebPlatform*>(engine::Platform::current());
    if (which == 2) {
        return engine::ls_web_decoder_state();
    }
    if (p == nullptr || !p->impl().renderer) {
        return 0;
    }
    const engine::ImageLoader::Decodes d = p->impl().renderer->textures().decodes();
    return which == 0 ? d.here : d.away;
}

}  // extern "C"
