/*
 * Starts the outside programs that the media tests need, such as nginx, PulseAudio, ffmpeg and
 * ffprobe, and measures what they cost and produce. ChildProcess carries it all: it forks, sends
 * output to a file or a pipe, and reaps the child once. The servers write or choose a
 * configuration, start their child and wait until a connection succeeds; the publisher builds
 * ffmpeg command lines, from live sources or a prepared file. SoundServer::start() sets
 * PULSE_SERVER in the test's own environment, which later children inherit. The last functions
 * make and read numbered pictures, measure sound peaks and read logs.
 */
#include "MediaRig.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

constexpr auto kReadyLimit = std::chrono::seconds(10);

// Overridden names are left out of the inherited entries before the new values are added, so that
// a name does not stand there twice with two values.
std::vector<std::string> mergedEnvironment(const std::map<std::string, std::string>& overrides) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        if (!overrides.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    for (const auto& [name, value] : overrides) env.push_back(name + "=" + value);
    return env;
}

// The pointers lead into the given strings, which must stay alive and unchanged until exec. The
// closing null marks the end of the list for it.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// The port is only free at the moment of asking: the socket is closed again, and another process
// may take the port before the server binds it. RtmpServer::start() therefore tries more than
// once. Returns 0 on failure.
uint16_t freePort() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    uint16_t port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

bool connects(const sockaddr* address, socklen_t length) {
    int fd = socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool ok = connect(fd, address, length) == 0;
    close(fd);
    return ok;
}

// Servers say nothing when they are ready, so readiness is a connection that succeeds.
bool waitUntilAccepting(ChildProcess& process, const sockaddr* address, socklen_t length) {
    auto limit = std::chrono::steady_clock::now() + kReadyLimit;
    while (std::chrono::steady_clock::now() < limit) {
        if (connects(address, length)) return true;
        // A child that has already ended, for example over a port in use, stops the wait at once
        // instead of after the full limit.
        if (!process.alive()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// User and system time together; the microseconds may add up to more than a second. 1 s 600000 µs
// and 0 s 700000 µs give 1 + 1.3 = 2.3.
double cpuSeconds(const rusage& usage) {
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Gives -1 when the program does not start, ends by a signal or exits with anything but 0;
// maxResidentKiB is then left untouched.
double runForCpu(const std::vector<std::string>& argv, const std::filesystem::path& outputFile, long* maxResidentKiB) {
    ChildProcess child;
    if (!child.start(argv, {}, outputFile)) return -1;
    int status = 0;
    rusage usage{};
    if (!child.waitWithUsage(&status, &usage) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    if (maxResidentKiB) *maxResidentKiB = usage.ru_maxrss;
    return cpuSeconds(usage);
}

// The exit status, or -1 when the program could not be started or a signal ended it. A program
// that could not be executed shows as 127, from the child's _exit in start().
int runToEnd(const std::vector<std::string>& argv, const std::filesystem::path& outputFile) {
    ChildProcess process;
    int status = 0;
    struct rusage usage {};
    if (!process.start(argv, {}, outputFile) || !process.waitWithUsage(&status, &usage)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ChildProcess::~ChildProcess() { kill(SIGKILL); }

// fork and exec rather than posix_spawn, so that the child can ask to die with the test: a
// test that crashes must not leave servers behind.
bool ChildProcess::start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                         const std::filesystem::path& outputFile) {
    int pipeFds[2] = {-1, -1};
    // Without an output file the child's standard output goes into a pipe for readOutput().
    // O_CLOEXEC closes the child's own copies at exec, while the duplicate made by dup2 does not
    // inherit the flag and stays open.
    if (outputFile.empty() && pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    // The lists are built before fork: in a process with several threads the child may make only
    // async-signal-safe calls until exec, and allocating memory is not one of them.
    std::vector<std::string> args = argv;
    std::vector<std::string> environment = mergedEnvironment(env);
    std::vector<char*> argPointers = pointers(args);
    std::vector<char*> envPointers = pointers(environment);
    // With a file, errors go to the same place as the output. With a pipe they are thrown away, so
    // that the reader gets the program's data alone.
    std::string errorFile = outputFile.empty() ? std::string("/dev/null") : outputFile.string();
    pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died between fork and prctl, and then the death signal would never
        // come. A changed parent id shows that case.
        if (getppid() != parent) _exit(127);
        // Output and errors are opened separately, and O_APPEND keeps one from writing over the
        // other. It also keeps what an earlier run left, so callers that parse the file remove it
        // first.
        int out = outputFile.empty() ? pipeFds[1] : open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
        execvpe(argPointers[0], argPointers.data(), envPointers.data());
        // Reached only when exec failed. start() does not see this: it returns true once fork has
        // succeeded, and the 127 shows when the child is waited for.
        _exit(127);
    }
    // While the parent held the write end open, reading would never meet the end of the output
    // after the child is gone.
    if (pipeFds[1] >= 0) close(pipeFds[1]);
    m_outputPipe = pipeFds[0];
    return m_pid > 0;
}

// Summed over its threads from the scheduler's nanosecond counts, finer than the clock ticks of
// the process's own record.
double ChildProcess::cpuSoFar() const {
    if (m_pid <= 0) return -1;
    std::error_code error;
    double seconds = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(m_pid) + "/task", error)) {
        std::istringstream stat(readFile(task.path() / "schedstat"));
        double ns = 0;
        // The first number of schedstat is the time spent on the CPU in nanoseconds. A thread that
        // ends between the listing and the read gives no number and is passed over.
        if (stat >> ns) seconds += ns / 1e9;
    }
    return error ? -1 : seconds;
}

bool ChildProcess::alive() {
    if (m_pid <= 0) return false;
    // This also reaps a child that has ended, so its exit status is gone and waitWithUsage() fails
    // afterwards. The id is forgotten because the kernel may give it to another process.
    if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        m_pid = -1;
        return false;
    }
    return true;
}

// Blocks until the child ends. The usage comes with the reaping, so it can be had once only, and
// not after alive() or kill() has reaped the child.
bool ChildProcess::waitWithUsage(int* status, struct rusage* usage) {
    if (m_pid <= 0 || wait4(m_pid, status, 0, usage) != m_pid) return false;
    m_pid = -1;
    return true;
}

// Waits without limit for the child to end, so the signal must be one that ends it; signal() is
// there for the others. Both descriptors of state are reset, so a second call, such as the
// destructor's, does nothing.
void ChildProcess::kill(int signal) {
    if (m_pid > 0) {
        ::kill(m_pid, signal);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    if (m_outputPipe >= 0) {
        close(m_outputPipe);
        m_outputPipe = -1;
    }
}

void ChildProcess::signal(int signal) {
    if (m_pid > 0) ::kill(m_pid, signal);
}

// A read from a pipe returns whatever is there, so it is repeated until the count is full. On
// false the buffer may be partly filled.
bool ChildProcess::readOutput(void* buffer, size_t bytes) {
    auto* at = static_cast<uint8_t*>(buffer);
    while (bytes > 0) {
        ssize_t got = read(m_outputPipe, at, bytes);
        if (got <= 0) return false;
        at += got;
        bytes -= size_t(got);
    }
    return true;
}

bool RtmpServer::start() {
    // 0 before the first successful start; each try then takes a new free port.
    uint16_t port = m_port;
    for (int tries = 0; tries < 5; ++tries) {
        if (startOnPort(port ? port : freePort())) return true;
        if (m_port)  // a restart keeps its port: players come back to the same address
            return false;
    }
    return false;
}

bool RtmpServer::startOnPort(uint16_t port) {
    std::string config = readFile(std::filesystem::path(KQ_MEDIA_RIGS_DIR) / "nginx-rtmp.conf.in");
    config = std::regex_replace(config, std::regex("@DIR@"), m_dir.Path().string());
    config = std::regex_replace(config, std::regex("@PORT@"), std::to_string(port));
    std::filesystem::path configPath = m_dir.Path() / "nginx.conf";
    // The temporary stream is closed at the end of the statement, so the configuration is complete
    // on disk before nginx reads it.
    std::ofstream(configPath) << config;
    m_process = std::make_unique<ChildProcess>();
    if (!m_process->start({"nginx", "-c", configPath.string(), "-p", m_dir.Path().string() + "/"}, {},
                          m_dir.Path() / "nginx.out"))
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (!waitUntilAccepting(*m_process, reinterpret_cast<sockaddr*>(&address), sizeof address)) {
        m_process.reset();
        return false;
    }
    // Stored only after success, so a failed first try leaves 0 and start() goes on to another
    // port.
    m_port = port;
    return true;
}

std::string RtmpServer::recordedUrl(const std::string& stream) const {
    return "rtmp://127.0.0.1:" + std::to_string(m_port) + "/rec/" + stream;
}

// Destroying the child object kills nginx and waits for its end. The port is kept, so that start()
// brings the server back at the same address.
void RtmpServer::kill() { m_process.reset(); }

std::string RtmpServer::url(const std::string& stream) const {
    return "rtmp://127.0.0.1:" + std::to_string(m_port) + "/live/" + stream;
}

bool SoundServer::start() {
    std::filesystem::path runtime = m_dir.Path() / "runtime";
    std::filesystem::create_directory(runtime);
    // XDG_RUNTIME_DIR is meant to be open to its owner alone.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    std::string config = (std::filesystem::path(KQ_MEDIA_RIGS_DIR) / "pulse-test.pa").string();
    if (!m_process.start({"pulseaudio", "-n", "-F", config, "--exit-idle-time=-1", "--daemonize=no",
                          "--log-target=file:" + (m_dir.Path() / "pulse.log").string()},
                         {{"XDG_RUNTIME_DIR", runtime.string()}, {"HOME", m_dir.Path().string()}},
                         m_dir.Path() / "pulse.out"))
        return false;
    std::string socketPath = (runtime / "pulse" / "native").string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A Unix socket's path has a small fixed room, and the >= leaves a byte of it for the closing
    // zero that strcpy writes.
    if (socketPath.size() >= sizeof address.sun_path) return false;
    std::strcpy(address.sun_path, socketPath.c_str());
    if (!waitUntilAccepting(m_process, reinterpret_cast<sockaddr*>(&address), sizeof address)) return false;
    // Set in the test process itself, so that both its own PulseAudio clients and the children
    // started later, parec and pactl among them, reach this server.
    setenv("PULSE_SERVER", ("unix:" + socketPath).c_str(), 1);
    return true;
}

BusyCores::BusyCores(int count, const std::filesystem::path& out) {
    // More loops than cores share them: taskset refuses a core the machine lacks, and the loop
    // would not run at all.
    const int cores = std::max(1u, std::thread::hardware_concurrency());
    // With 4 cores, six loops run on cores 0, 1, 2, 3, 0 and 1. The lower bound of 1 above is
    // there because hardware_concurrency may return 0, which would make this a division by zero.
    for (int loop = 0; loop < count; ++loop) {
        m_loops.push_back(std::make_unique<ChildProcess>());
        m_loops.back()->start({"taskset", "-c", std::to_string(loop % cores), "sh", "-c", "while :; do :; done"}, {},
                              out);
    }
}

// The 440 Hz tone at the sine source's level, the beep of each second in its place at its pitch.
std::string Publisher::beepingTone() {
    // In the first kBeepSeconds of each second the frequency is a multiple of kBeepStepHz that
    // goes up one step a second and starts over after kBeepPitches seconds; otherwise it is 440.
    // The quotes around the expression keep its commas from being read as separators between
    // filters.
    char beepAt[160];
    std::snprintf(beepAt, sizeof beepAt, "if(lt(mod(t,1),%g),(%d+mod(floor(t),%d))*%.9g,440)", kBeepSeconds,
                  kLowestBeepStep, kBeepPitches, kBeepStepHz);
    return std::string("aevalsrc='0.125*sin(2*PI*t*") + beepAt + ")':s=44100";
}

// The sources and the encoders, the pictures paced in real time for a live stream (a file is
// written as fast as it goes); the output is left to the caller.
std::vector<std::string> Publisher::encoding(int width, int height, int seconds, bool withAudio, int keyFrameInterval,
                                             bool live) const {
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error"};
    if (live) argv.push_back("-re");
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (!m_soundOnly)
        argv.insert(argv.end(), {"-f", "lavfi", "-i",
                                 m_stillRate > 0 ? "color=c=gray:s=" + size + ":r=" + std::to_string(m_stillRate)
                                                 : countingPictures(width, height)});
    if (withAudio || m_soundOnly)
        argv.insert(argv.end(),
                    {"-f", "lavfi", "-i", m_beeps ? beepingTone() : "sine=frequency=440:sample_rate=44100"});
    // Stands after the inputs and so limits the output; the generated sources have no end of their
    // own.
    argv.insert(argv.end(), {"-t", std::to_string(seconds)});
    if (!m_soundOnly)
        argv.insert(argv.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency", "-g",
                                 std::to_string(keyFrameInterval), "-keyint_min", std::to_string(keyFrameInterval),
                                 "-pix_fmt", "yuv420p"});
    if (withAudio || m_soundOnly)
        argv.insert(argv.end(), {"-c:a", "aac", "-ac", std::to_string(m_channels), "-b:a", "96k"});
    return argv;
}

// Encodes into a file ahead of time, so that start() can publish by copying and the encoder takes
// no CPU during a measurement. m_prepared is set only after success, as a file named there changes
// what start() does.
bool Publisher::prepare(int width, int height, int seconds, bool withAudio, int keyFrameInterval) {
    std::vector<std::string> argv = encoding(width, height, seconds, withAudio, keyFrameInterval, false);
    std::filesystem::path file = m_dir.Path() / "stream.flv";
    argv.insert(argv.end(), {"-y", "-f", "flv", file.string()});
    if (runToEnd(argv, m_dir.Path() / "prepare.out") != 0) return false;
    m_prepared = file;
    return true;
}

bool Publisher::start(const std::string& url, int width, int height, int seconds, bool withAudio,
                      int keyFrameInterval) {
    std::vector<std::string> argv;
    // A prepared file decides everything about the stream: the size, length, sound and key frame
    // arguments are not used then.
    if (!m_prepared.empty()) {
        argv = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-re"};
        // -stream_loop belongs to the input that follows it, so it has to come before -i; -1
        // repeats without end.
        if (m_looped) argv.insert(argv.end(), {"-stream_loop", "-1"});
        argv.insert(argv.end(), {"-i", m_prepared.string(), "-c", "copy"});
    } else {
        argv = encoding(width, height, seconds, withAudio, keyFrameInterval, true);
    }
    argv.insert(argv.end(), {"-f", "flv", url});
    return m_process.start(argv, {}, m_dir.Path() / "ffmpeg.out");
}

// The kernel completes connections to a listening socket by itself, so a caller gets through even
// before acceptOne(). Nothing is ever written to it.
SilentServer::SilentServer() {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(m_listener, 4) == 0 &&
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
}

SilentServer::~SilentServer() {
    if (m_accepted >= 0) close(m_accepted);
    close(m_listener);
}

// Holds one caller at a time, closing the one before, and blocks until the next has come.
bool SilentServer::acceptOne() {
    if (m_accepted >= 0) close(m_accepted);
    m_accepted = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    return m_accepted >= 0;
}

void SilentServer::resetCaller() {
    if (m_accepted < 0) return;
    // Lingering switched on with a time of 0 makes close send a reset instead of the usual orderly
    // end, so the caller sees an error and not an end of stream.
    linger hard{1, 0};
    setsockopt(m_accepted, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    close(m_accepted);
    m_accepted = -1;
}

// A connection not yet accepted makes the listener readable. The timeout of 0 only looks, and a
// caller that acceptOne() has taken no longer counts.
bool SilentServer::hasCaller() const {
    pollfd listener{m_listener, POLLIN, 0};
    return poll(&listener, 1, 0) > 0;
}

// No output file is given, so the raw samples come through the child's pipe, where record() reads
// them.
bool MonitorRecorder::start(const std::string& sink) {
    return m_process.start(
        {"parec", "-d", sink + ".monitor", "--raw", "--format=s16le", "--rate=" + std::to_string(kRate),
         "--channels=" + std::to_string(kChannels), "--latency-msec=20"},
        {}, {});
}

std::vector<int16_t> MonitorRecorder::record(int ms) {
    // Samples of all channels together: 100 ms at a rate of 44100 with 2 channels would be 8820.
    // The division comes last so that no fraction is lost early.
    std::vector<int16_t> samples(size_t(kRate) * kChannels * size_t(ms) / 1000);
    // Blocks until that much sound has come. When the recorder ends early the result is empty, not
    // a part.
    if (!m_process.readOutput(samples.data(), samples.size() * sizeof(int16_t))) samples.clear();
    return samples;
}

// Tries up to 100 times with 200 ms between, as a stream just published may not be there yet or
// may not show all its tracks. An empty text means that it never did.
std::string probeStream(const std::string& url, const std::filesystem::path& dir, bool withAudio) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path out = dir / "probe.out";
        // The child appends to its output file, so without this the tracks seen in an earlier
        // attempt would count for this one.
        std::filesystem::remove(out);
        int code = runToEnd({"ffprobe", "-v", "error", "-rw_timeout", "10000000", "-show_entries",
                             "stream=codec_type,codec_name,profile,level,width,height,sample_rate,channels", "-of",
                             "default=nw=1", url},
                            out);
        std::string text = readFile(out);
        if (code == 0 && text.find("codec_type=video") != std::string::npos &&
            (!withAudio || text.find("codec_type=audio") != std::string::npos))
            return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return {};
}

Cost costOf(const struct rusage& usage) { return {cpuSeconds(usage), usage.ru_minflt}; }

// The median of five runs by CPU time, index 2 of the sorted five, so that one slow run does not
// shift the result. The page faults are those of that same run.
Cost ffmpegStartCost(const std::filesystem::path& dir) {
    constexpr int kRuns = 5;
    std::vector<Cost> runs;
    for (int i = 0; i < kRuns; ++i) {
        ChildProcess version;
        int status = 0;
        struct rusage usage {};
        if (version.start({"ffmpeg", "-nostdin", "-loglevel", "error", "-version"}, {}, dir / "version.out") &&
            version.waitWithUsage(&status, &usage))
            runs.push_back(costOf(usage));
    }
    if (runs.empty()) return {};
    std::sort(runs.begin(), runs.end(), [](const Cost& a, const Cost& b) { return a.cpu < b.cpu; });
    return runs[runs.size() / 2];
}

// Counts packets, which needs no decoding. The output options leave the bare number, and -1 stands
// for a failed run.
int countVideoFrames(const std::filesystem::path& file, const std::filesystem::path& dir) {
    std::filesystem::path out = dir / "count.out";
    std::filesystem::remove(out);
    if (runToEnd({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
                  "stream=nb_read_packets", "-of", "default=nw=1:nk=1", file.string()},
                 out) != 0)
        return -1;
    try {
        // stoi throws when the text does not begin with a number, as when the file has no video
        // stream.
        return std::stoi(readFile(out));
    } catch (const std::exception&) {
        return -1;
    }
}

// pactl finds the server through PULSE_SERVER, so the sound server must have been started first.
bool addNullSink(const std::string& name) {
    return runToEnd({"pactl", "load-module", "module-null-sink", "sink_name=" + name, "rate=44100", "channels=2"},
                    "/dev/null") == 0;
}

bool suspendSink(bool suspended) {
    return runToEnd({"pactl", "suspend-sink", "nullsink", suspended ? "1" : "0"}, "/dev/null") == 0;
}

// Writes the picture's number into its grey: the top quarter holds number / 16, the rest number
// mod 16, each step 13 levels of luma above 16. Picture 37 has 2 and 5, so luma 42 above and 81
// below. The highest step gives 211, within the video range, and the count starts over after 256
// pictures.
std::string countingPictures(int width, int height) {
    return "nullsrc=s=" + std::to_string(width) + "x" + std::to_string(height) +
           ":r=25,geq=lum='16+13*if(lt(Y,H/4),mod(floor(N/16),16),mod(N,16))':cb=128:cr=128";
}

namespace {

// Turning video range luma into RGB stretches it by 255 / 219, so a step is about 15.1 levels of
// grey. Luma 81 becomes about 76, and 76 / 15.1 rounds to 5; the rounding takes up small coding
// errors.
int greyStep(uint8_t grey) { return int(std::lround(grey / (13.0 * 255.0 / 219.0))) & 15; }

}  // namespace

// Expects packed RGB with no padding at the row ends. The samples are taken at an eighth and seven
// eighths of the height, well away from the border at a quarter: rows 45 and 315 of 360, with the
// border at 90. The result runs from 0 to 255.
int frameNumberOf(const uint8_t* rgb, int width, int height) {
    int high = greyStep(rgb[(size_t(height / 8) * size_t(width) + size_t(width / 2)) * 3]);
    int low = greyStep(rgb[(size_t(height * 7 / 8) * size_t(width) + size_t(width / 2)) * 3]);
    return high * 16 + low;
}

int peakOf(const std::vector<int16_t>& samples) {
    int peak = 0;
    // Widened to int because -32768 has no positive counterpart in 16 bits. No samples give 0.
    for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
    return peak;
}

// Takes the file as two bytes a character, the low byte first, and keeps those whose high byte is
// 0. Other characters, a byte order mark among them, are dropped, as is a single byte left at the
// end.
std::string readLogAscii(const std::filesystem::path& file) {
    std::string bytes = readFile(file);
    std::string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        if (bytes[i + 1] == 0 && bytes[i] != 0) text.push_back(bytes[i]);
    }
    return text;
}
