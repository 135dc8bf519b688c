/*
 * Collects time, draw call and memory figures for frames and prints them as JSON lines. add()
 * takes a drawn frame and addWait() a wait for pictures; both go through sceneFor(), which starts
 * a new entry when the scene on screen changes, so the entries follow the order of play. The
 * figures live in the FrameStats the record refers to, while the record itself holds just the
 * current scene pointer and the memory sampling counter. print() works out means and percentiles
 * from the frame times kept per scene.
 */
#include "frame_record.hpp"

#include <engine/director.hpp>
#include <engine/layer.hpp>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <cxxabi.h>
#include <fstream>
#include <memory>
#include <sys/resource.h>
#include <typeinfo>
#include <unistd.h>
#include <vector>

namespace engine {

namespace {

// Resident memory is read every this many frames, and on a scene's first.
constexpr std::uint64_t kSampleEvery = 15;
// Pictures named in a scene's line among those its frames waited for.
constexpr std::size_t kNamedWaits = 8;

// A scene is known by the class of its layer, as the game names its screens.
std::string sceneName(const Scene* scene) {
    if (scene == nullptr) {
        return "none";
    }
    // The scene's own class is the fallback when no child is a Layer; with several layers, the
    // first in child order gives the name.
    const Node* named = scene;
    for (const Node* child : scene->children()) {
        if (dynamic_cast<const Layer*>(child) != nullptr) {
            named = child;
            break;
        }
    }
    // typeid on the dereferenced node gives its actual class, not Node.
    const char* mangled = typeid(*named).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free. The returned string is
    // copied from the buffer before that is freed; if demangling fails, the raw name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? demangled.get() : mangled;
}

// All in milliseconds, and all 0 when there were no frames.
struct Summary {
    double mean = 0, p99 = 0, max = 0;
};

// Nearest-rank percentile over the frames, in milliseconds.
Summary summarise(std::vector<float> seconds) {
    Summary s;
    if (seconds.empty()) {
        return s;
    }
    double sum = 0;
    for (float v : seconds) {
        sum += v;
    }
    // The vector is the function's own copy, so sorting it leaves the caller's frames in the order
    // they ran.
    std::sort(seconds.begin(), seconds.end());
    // The rank counts from 1, so the index is one less. For 200 frames it is (19800 + 99) / 100 =
    // 198, the third longest; for 10 frames it is 10, so p99 equals the maximum.
    const std::size_t rank = (seconds.size() * 99 + 99) / 100;  // ceil(0.99 n)
    s.mean = 1000 * sum / double(seconds.size());
    s.p99 = 1000 * double(seconds[std::max<std::size_t>(rank, 1) - 1]);
    s.max = 1000 * double(seconds.back());
    return s;
}

// The frames of one scene (or of all, for -1), leaving out the run's very
// first frame: the window, the first scene and its first pictures.
Summary summariseAfterFirst(std::vector<float> FrameStats::Scene::*which,
                            const std::vector<FrameStats::Scene>& scenes, int only) {
    std::vector<float> frames;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        // The first frame is dropped from scene 0 alone. With scenes of 100 and 50 frames, -1
        // summarises 149 values, 0 gives 99 and 1 gives all 50.
        if (only < 0 || std::size_t(only) == i) {
            const auto& v = scenes[i].*which;
            frames.insert(frames.end(), v.begin() + (i == 0 && !v.empty() ? 1 : 0), v.end());
        }
    }
    return summarise(std::move(frames));
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) {
        out += (out.empty() ? "" : " ") + n;
    }
    return out;
}

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, so 204800 becomes 200 MB. It is the peak over the whole
    // life of the process, unlike residentMegabytes(), which reads the present amount.
    return double(usage.ru_maxrss) / 1024.0;
}

}  // namespace

// A running total that leaves out time spent sleeping or waiting; the cost of a piece of work is
// the difference between two readings taken on the same thread.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Also a running total for the calling thread, to be read before and after the work measured.
long threadMajorFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_majflt;
}

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    // The first two fields of statm are total and resident size, both in pages. With 4096-byte
    // pages, 25600 resident pages make 100 MB.
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) {
        return 0;
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void FrameRecord::add(const Scene* shown, double wallSeconds, double cpuSeconds, int drawCalls,
                      std::size_t textureBytes, std::size_t pictureBytes,
                      FrameStats::SlowFrame work) {
    FrameStats& s = stats_;
    // Taken before the counter goes up, so frames are numbered from 0.
    const std::uint64_t frame = s.frames;
    // The recent figures form a ring. Until it is full they are appended; from then on the slot is
    // that of the oldest frame, as the frame with number kRecent overwrites slot 0.
    const std::size_t slot = s.frames % FrameStats::kRecent;
    if (s.recentCpuSeconds.size() < FrameStats::kRecent) {
        // Wall time goes into the recent and whole-run figures despite their names; thread time is
        // kept per scene and per slow frame.
        s.recentCpuSeconds.push_back(static_cast<float>(wallSeconds));
        s.recentDrawCalls.push_back(drawCalls);
    } else {
        s.recentCpuSeconds[slot] = static_cast<float>(wallSeconds);
        s.recentDrawCalls[slot] = drawCalls;
    }
    ++s.frames;
    s.cpuSecondsTotal += wallSeconds;
    s.cpuSecondsMax = std::max(s.cpuSecondsMax, wallSeconds);
    s.drawCallsMax = std::max(s.drawCallsMax, drawCalls);

    // This may append a scene, so it has to come before the slow-frame part below, which takes the
    // last index as the current scene. The reference holds until the next entry is appended.
    FrameStats::Scene& scene = sceneFor(shown);
    scene.wallSeconds.push_back(static_cast<float>(wallSeconds));
    scene.cpuSeconds.push_back(static_cast<float>(cpuSeconds));
    scene.drawCallsMax = std::max(scene.drawCallsMax, drawCalls);
    scene.textureMbMax = std::max(scene.textureMbMax, double(textureBytes) / (1024.0 * 1024.0));
    scene.pictureMbMax = std::max(scene.pictureMbMax, double(pictureBytes) / (1024.0 * 1024.0));
    // Reading /proc for every frame would add to the time being measured, so a short peak between
    // two samples can be missed here.
    if (++sinceSample_ >= kSampleEvery) {
        sinceSample_ = 0;
        scene.residentMbMax = std::max(scene.residentMbMax, residentMegabytes());
    }
    // Slowness is judged by thread time, so a frame that merely waited does not count, and one
    // exactly at the limit does not either.
    if (cpuSeconds > s.slowFrameSeconds) {
        ++s.slowFrameCount;
        // Details are kept for the first kSlowFramesKept slow frames only; the count above goes on
        // rising past that.
        if (s.slowFrames.size() < FrameStats::kSlowFramesKept) {
            work.frame = frame;
            work.scene = s.scenes.size() - 1;
            work.wallSeconds = wallSeconds;
            work.cpuSeconds = cpuSeconds;
            s.slowFrames.push_back(std::move(work));
        }
    }
}

FrameStats::Scene& FrameRecord::sceneFor(const Scene* shown) {
    FrameStats& s = stats_;
    // A scene is recognised by its address, and the stored pointer is compared but never followed.
    // Going from A to B and back to A gives three entries. The empty check is needed because a
    // null scene equals the initial scene_.
    if (s.scenes.empty() || shown != scene_) {
        scene_ = shown;
        s.scenes.push_back({});
        s.scenes.back().name = sceneName(shown);
        // Makes the next add() reach the sampling limit at once, so a new scene gets a memory
        // reading on its first frame.
        sinceSample_ = kSampleEvery;
    }
    return s.scenes.back();
}

// A wait is counted apart from the frames: it adds nothing to the frame times or the frame count.
// Each picture is named once per scene, and past kNamedWaits names the rest are left out while the
// waits are still counted.
void FrameRecord::addWait(const Scene* shown, double seconds,
                          const std::vector<std::string>& pictures) {
    FrameStats::Scene& scene = sceneFor(shown);
    ++scene.waits;
    for (const std::string& p : pictures) {
        if (scene.waitedFor.size() < kNamedWaits &&
            std::find(scene.waitedFor.begin(), scene.waitedFor.end(), p) == scene.waitedFor.end()) {
            scene.waitedFor.push_back(p);
        }
    }
    scene.waitSecondsMax = std::max(scene.waitSecondsMax, seconds);
    scene.waitSecondsTotal += seconds;
}

void FrameRecord::print(std::FILE* out, std::size_t atlasPages) const {
    const FrameStats& s = stats_;
    double cpu = 0, cpuMax = 0, calls = 0;
    int callsMax = 0;
    for (std::size_t i = 0; i < s.recentCpuSeconds.size(); ++i) {
        cpu += s.recentCpuSeconds[i];
        cpuMax = std::max(cpuMax, double(s.recentCpuSeconds[i]));
        calls += s.recentDrawCalls[i];
        callsMax = std::max(callsMax, s.recentDrawCalls[i]);
    }
    // At least 1, so a run without frames prints zeros instead of dividing by zero.
    const double n = std::max<double>(1, double(s.recentCpuSeconds.size()));
    // These summaries leave out the run's first frame, whereas the whole-run mean and maximum
    // taken from cpuSecondsTotal and cpuSecondsMax include it.
    const Summary wall = summariseAfterFirst(&FrameStats::Scene::wallSeconds, s.scenes, -1);
    const Summary mine = summariseAfterFirst(&FrameStats::Scene::cpuSeconds, s.scenes, -1);
    const double firstMs = s.scenes.empty() ? 0 : 1000 * double(s.scenes[0].wallSeconds[0]);
    std::fprintf(out,
                 "{\"frames\": %llu, \"first_frame_s\": %.3f, \"cpu_ms_mean_all\": %.3f, "
                 "\"recent_frames\": %zu, \"cpu_ms_mean\": %.3f, \"cpu_ms_max\": %.3f, "
                 "\"draw_calls_mean\": %.1f, \"draw_calls_max\": %d, \"peak_rss_mb\": %.1f, "
                 "\"game_time_s\": %.3f, \"cpu_ms_max_all\": %.3f, \"draw_calls_max_all\": %d, "
                 "\"atlas_pages\": %zu, \"first_frame_ms\": %.3f, "
                 "\"wall_ms_mean\": %.3f, \"wall_ms_p99\": %.3f, \"wall_ms_max\": %.3f, "
                 "\"thread_ms_mean\": %.3f, \"thread_ms_p99\": %.3f, \"thread_ms_max\": %.3f}\n",
                 static_cast<unsigned long long>(s.frames), s.secondsToFirstFrame,
                 1000 * s.cpuSecondsTotal / std::max<double>(1, double(s.frames)),
                 s.recentCpuSeconds.size(), 1000 * cpu / n, 1000 * cpuMax, calls / n, callsMax,
                 peakResidentMegabytes(), Director::instance().time(), 1000 * s.cpuSecondsMax,
                 s.drawCallsMax, atlasPages, firstMs, wall.mean, wall.p99, wall.max, mine.mean,
                 mine.p99, mine.max);
    for (std::size_t i = 0; i < s.scenes.size(); ++i) {
        const FrameStats::Scene& scene = s.scenes[i];
        // The index picks a single scene, so one that was visited twice gets a line for each
        // visit.
        const Summary w = summariseAfterFirst(&FrameStats::Scene::wallSeconds, s.scenes, int(i));
        const Summary c = summariseAfterFirst(&FrameStats::Scene::cpuSeconds, s.scenes, int(i));
        std::fprintf(out,
                     "{\"scene\": \"%s\", \"index\": %zu, \"frames\": %zu, "
                     "\"wall_ms_mean\": %.3f, \"wall_ms_p99\": %.3f, \"wall_ms_max\": %.3f, "
                     "\"thread_ms_mean\": %.3f, \"thread_ms_p99\": %.3f, \"thread_ms_max\": %.3f, "
                     "\"draw_calls_max\": %d, \"rss_mb_max\": %.1f, \"texture_mb_max\": %.1f, "
                     "\"picture_mb_max\": %.1f, "
                     "\"waits\": %d, \"wait_ms_max\": %.1f, \"wait_ms_total\": %.1f, "
                     "\"waited_for\": \"%s\"}\n",
                     scene.name.c_str(), i, scene.wallSeconds.size() - (i == 0 ? 1 : 0), w.mean,
                     w.p99, w.max, c.mean, c.p99, c.max, scene.drawCallsMax, scene.residentMbMax,
                     scene.textureMbMax, scene.pictureMbMax, scene.waits,
                     1000 * scene.waitSecondsMax, 1000 * scene.waitSecondsTotal,
                     joined(scene.waitedFor).c_str());
    }
    // Each slow frame refers to its scene by index, which stays valid because entries are only
    // ever appended.
    for (const FrameStats::SlowFrame& f : s.slowFrames) {
        std::fprintf(out,
                     "{\"slow_frame\": %llu, \"scene\": \"%s\", \"index\": %zu, "
                     "\"thread_ms\": %.3f, \"wall_ms\": %.3f, \"ticks\": %d, "
                     "\"tick_ms\": %.3f, \"picture_ms\": %.3f, \"draw_ms\": %.3f, "
                     "\"scene_changed\": %s, \"on_the_spot\": %d, \"on_the_spot_names\": \"%s\", "
                     "\"uploaded_kb\": %zu, \"textures_made\": %d, \"textures_made_kb\": %zu, "
                     "\"sounds_asked\": %d, \"sounds_loaded\": %d, \"sounds\": \"%s\", "
                     "\"major_faults\": %ld}\n",
                     static_cast<unsigned long long>(f.frame), s.scenes[f.scene].name.c_str(),
                     f.scene, 1000 * f.cpuSeconds, 1000 * f.wallSeconds, f.ticks,
                     1000 * f.tickSeconds, 1000 * f.pictureSeconds, 1000 * f.drawSeconds,
                     f.sceneChanged ? "true" : "false", f.picturesOnTheSpot,
                     joined(f.onTheSpot).c_str(), f.uploadedBytes / 1024, f.texturesMade,
                     f.texturesMadeBytes / 1024, f.soundsAsked, f.soundsLoaded,
                     joined(f.sounds).c_str(), f.majorFaults);
    }
    // This total may be larger than the number of slow-frame lines above; the limit is printed
    // with it so that the count can be interpreted.
    std::fprintf(out, "{\"slow_frames\": %llu, \"slow_frame_ms\": %.3f}\n",
                 static_cast<unsigned long long>(s.slowFrameCount), 1000 * s.slowFrameSeconds);
}

}  // namespace engine
