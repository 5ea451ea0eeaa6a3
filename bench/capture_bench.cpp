// What capture costs the user: the one-second poll when nothing changed, the capture of a
// large picture from the clipboard to its finished files and history copy, and the history
// shift with 300 entries present.
#include "BenchSupport.h"
#include "capture/ClipboardColumn.h"
#include "capture/ClipboardMonitor.h"
#include "capture/HistoryStore.h"
#include "capture/MarkClipboard.h"
#include "platform/ClipboardMapping.h"
#include "platform/fake/FakePlatform.h"
#include "startup/Environment.h"
#include "startup/Settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <ctime>
#include <fstream>
#include <string>

using namespace tansy;

namespace {

// Answers the monitor's questions with fixed values: window id 1 counts as the program's own
// window, it is never minimised and never single-column, and the caption is only kept in a field.
struct Host : capture::MonitorHost {
    void endProgram() override {}
    bool isOwnWindow(platform::WindowId w) override { return w == 1; }
    bool isMinimised() override { return false; }
    bool singleColumnDisplay() override { return false; }
    QPoint windowTopLeftTwips() override { return {0, 0}; }
    QString caption() override { return m_caption; }
    void setCaption(const QString &c) override { m_caption = c; }
    QString m_caption = " Tansy Clips          Sunday  21st Jan 07   3:05";
};

// A temporary data folder with the fake desktop installed.
using Setup = tansy::bench::BenchDataFolder;

// Returns the number after a line prefix of /proc/self/status, in KiB, or 0 when no line matches;
// for "VmRSS:   51200 kB", stol skips the spaces and stops at " kB", giving 51200.
long kibFromStatus(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    return 0;
}

// On Linux, writing 5 here restarts VmHWM from the current resident size, so a later VmHWM reading
// covers only what came after this call.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_IdleTick(benchmark::State &state)
{
    Setup s;
    Host host;
    capture::ClipboardColumn column;
    capture::ClipboardMonitor monitor(host, column);
    s.fake.clipboard.setText("some text copied a while ago");
    monitor.tick();   // captured and marked; from now on every tick finds it unchanged
    monitor.finishQueuedCaptures();
    // std::clock counts the process's CPU time, not wall time, so any other threads' work during
    // the ticks is included.
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state)
        monitor.tick();
    // Example: 2 µs of CPU per tick gives 2e-6 × 3600 × 1000 = 7.2 ms of CPU per idle hour.
    const double cpuPerTick = double(std::clock() - cpuStart) / CLOCKS_PER_SEC / double(state.iterations());
    state.counters["cpu_ms_per_hour_idle"] = cpuPerTick * 3600 * 1000;   // one tick a second
}
BENCHMARK(BM_IdleTick)->UseRealTime();

void BM_CapturePicture6000x4000(benchmark::State &state)
{
    Setup s;
    Host host;
    capture::ClipboardColumn column;
    capture::ClipboardMonitor monitor(host, column);
    QImage picture(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row[x] = qRgb(x * 255 / 6000, y * 255 / 4000, (x ^ y) & 0xFF);
    }
    // The DIB is built once, before the loop; every round puts these same bytes back on the
    // clipboard.
    const QByteArray dib = platform::mapping::imageToDib(picture);
    double peakRatio = 0, peakMiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Placed while the timing is paused, so only the capture itself is timed.
        s.fake.clipboard.setContent({{platform::CF_DIB, dib}, {platform::CF_BITMAP, {}}}, picture);
        resetPeak();
        const long before = kibFromStatus("VmRSS:");
        state.ResumeTiming();
        monitor.tick();   // read, then written on the capture thread: the whole capture is timed
        monitor.finishQueuedCaptures();
        state.PauseTiming();
        // Peak bytes added during the capture: (VmHWM − RSS before) × 1024. Example: 180 MiB added
        // for a 90 MiB DIB gives a peak_per_picture_byte of 2.
        const double extra = double(kibFromStatus("VmHWM:") - before) * 1024;
        peakMiB = std::max(peakMiB, extra / (1 << 20));
        peakRatio = std::max(peakRatio, extra / double(dib.size()));
        state.ResumeTiming();
    }
    state.counters["dib_MiB"] = double(dib.size()) / (1 << 20);
    state.counters["peak_extra_MiB"] = peakMiB;
    state.counters["peak_per_picture_byte"] = peakRatio;
}
BENCHMARK(BM_CapturePicture6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_AddToHistory300(benchmark::State &state)
{
    Setup s;
    const Environment &e = env();
    // Typical clips: a 4 KiB data file and a 10 KiB thumbnail.
    const QByteArray img(4096, 'i'), tmb(10240, 't');
    // Fills History with 300 entries, Clip0 to Clip299, each with an .img and a .tmb file.
    for (int i = 0; i < 300; ++i) {
        QFile a(e.historyFolder + "Clip" + QString::number(i) + ".img");
        a.open(QIODevice::WriteOnly);
        a.write(img);
        QFile b(e.historyFolder + "Clip" + QString::number(i) + ".tmb");
        b.open(QIODevice::WriteOnly);
        b.write(tmb);
    }
    QFile a(e.clipboardFolder + "Clip0.img");
    a.open(QIODevice::WriteOnly);
    a.write(img);
    a.close();
    QFile b(e.clipboardFolder + "Clip0.tmb");
    b.open(QIODevice::WriteOnly);
    b.write(tmb);
    b.close();
    // Recomputed from the files just written, so that addToHistory starts from the 300 entries and
    // not from the environment's value left by the set-up.
    env().historyLast = capture::historyLastFromFolder(e.historyFolder);
    for (auto _ : state)
        capture::addToHistory(0);
}
BENCHMARK(BM_AddToHistory300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
