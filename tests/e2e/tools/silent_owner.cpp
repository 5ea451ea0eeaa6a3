// End-to-end helper: a clipboard owner that behaves as the test asks, from a hung application
// to a well-behaved one. Prints "owning" once it owns the clipboard and "request TARGET" for
// every request it receives; ends when another program takes the clipboard, or when killed.
//   silent_owner                       never answers anything
//   --targets A,B,...                  answers TARGETS with these (and the served targets)
//   --targets-delay MS                 ...after this long
//   --serve TARGET=FILE                answers TARGET with the file's bytes (incrementally when
//                                      large); other targets are never answered
//   --huge TARGET=BYTES                answers TARGET incrementally, announcing BYTES (zeros)
//   --stall-incr                       starts every incremental transfer and then goes silent
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Each incremental chunk carries at most this many bytes, so a 600,000-byte target goes as
// 262,144, 262,144 and 75,712 bytes, then one empty chunk.
constexpr size_t ChunkBytes = 256 * 1024;
// A served file of up to this many bytes (1,048,576) is answered in one property; a larger file,
// and every --huge target, goes incrementally.
constexpr size_t IncrAbove = 1024 * 1024;

// What one target is answered with. For a served file, size equals bytes.size(); for a huge
// target, only size is set.
struct Served {
    std::vector<char> bytes;   // empty for a huge target, whose bytes are zeros
    size_t size = 0;
};

// The property and type are those of the request. what points into the served map, which is not
// changed once the event loop starts. sent counts the bytes already written, and done is set once
// the empty chunk that ends the transfer has been written.
struct Transfer {   // an incremental transfer in progress, keyed by requestor window
    Atom property, type;
    const Served *what;
    size_t sent = 0;
    bool done = false;
};

// Empty pieces are kept: "A,,B" gives "A", "" and "B", and an empty string gives one empty piece.
// The TARGETS answer skips empty names.
std::vector<std::string> split(const std::string &s, char sep)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        out.push_back(s.substr(start, at - start));
        if (at == std::string::npos)
            return out;
        start = at + 1;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> targetNames;
    bool answerTargets = false, stallIncr = false;
    int targetsDelayMs = 0;
    std::map<std::string, Served> served;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A value-taking option given as the last argument fails this test, falls through and is
        // reported as an unknown argument with exit code 2.
        const bool hasValue = i + 1 < argc;
        if (a == "--targets" && hasValue) {
            answerTargets = true;
            targetNames = split(argv[++i], ',');
        } else if (a == "--targets-delay" && hasValue) {
            targetsDelayMs = std::atoi(argv[++i]);
        } else if ((a == "--serve" || a == "--huge") && hasValue) {
            const std::string spec = argv[++i];
            const size_t eq = spec.find('=');
            // A --serve or --huge spec with no '=' ends the program with exit code 2.
            if (eq == std::string::npos)
                return 2;
            Served s;
            if (a == "--serve") {
                // A file that cannot be opened reads as no bytes. Its target then has size 0 and
                // empty bytes, so it is handled like a zero-size huge target.
                std::ifstream in(spec.substr(eq + 1), std::ios::binary);
                s.bytes.assign(std::istreambuf_iterator<char>(in), {});
                s.size = s.bytes.size();
            } else {
                // Only the size is kept and bytes stays empty; sendChunk reads an empty bytes as
                // "send zeros".
                s.size = std::strtoull(spec.c_str() + eq + 1, nullptr, 10);
            }
            // A later option for the same target replaces the earlier one.
            served[spec.substr(0, eq)] = std::move(s);
            answerTargets = true;
        } else if (a == "--stall-incr") {
            stallIncr = true;
        } else {
            std::fprintf(stderr, "unknown argument %s\n", a.c_str());
            return 2;
        }
    }

    Display *d = XOpenDisplay(nullptr);
    if (!d)
        return 1;
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    Atom targetsAtom = XInternAtom(d, "TARGETS", False);
    Atom incr = XInternAtom(d, "INCR", False);
    // Taking the selection can fail without an error, so the owner is read back after a round trip
    // before "owning" is printed.
    XSetSelectionOwner(d, clipboard, w, CurrentTime);
    XSync(d, False);
    if (XGetSelectionOwner(d, clipboard) != w)
        return 1;
    std::printf("owning\n");
    // Flushed so that the test sees the line while this program blocks waiting for events.
    std::fflush(stdout);

    std::map<Window, Transfer> transfers;
    auto notify = [&](const XSelectionRequestEvent &r, Atom property) {
        XEvent ev{};
        ev.xselection.type = SelectionNotify;
        ev.xselection.requestor = r.requestor;
        ev.xselection.selection = r.selection;
        ev.xselection.target = r.target;
        ev.xselection.property = property;
        ev.xselection.time = r.time;
        // An event mask of 0 delivers the event to the client that created the requestor window.
        XSendEvent(d, r.requestor, False, 0, &ev);
        XFlush(d);
    };
    // Each call replaces the property with the next chunk. Once sent has reached size, n is 0 and
    // the empty property written marks the end, and done lets the next delete drop the entry. A
    // 600,000-byte target takes four calls, the fourth with n = 0.
    auto sendChunk = [&](Window requestor, Transfer &t) {
        const size_t n = std::min(ChunkBytes, t.what->size - t.sent);
        std::vector<char> zeros;
        const char *from = nullptr;
        if (t.what->bytes.empty()) {
            zeros.assign(n, '\0');
            from = zeros.data();
        } else {
            from = t.what->bytes.data() + t.sent;
        }
        XChangeProperty(d, requestor, t.property, t.type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(from), int(n));
        XFlush(d);
        t.sent += n;
        t.done = n == 0;
    };

    for (;;) {
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type == SelectionClear)
            return 0;
        // The requestor deleting the property asks for the next chunk; its first delete follows
        // its reading of the INCR announcement. Deletes on other windows or properties are
        // ignored.
        if (ev.type == PropertyNotify && ev.xproperty.state == PropertyDelete) {
            auto it = transfers.find(ev.xproperty.window);
            if (it == transfers.end() || ev.xproperty.atom != it->second.property)
                continue;
            // The requestor has deleted the empty closing chunk, so the transfer is finished.
            if (it->second.done) {
                transfers.erase(it);
                continue;
            }
            Transfer &t = it->second;
            sendChunk(it->first, t);
            continue;
        }
        if (ev.type != SelectionRequest)
            continue;
        const XSelectionRequestEvent &r = ev.xselectionrequest;
        // When the atom has no name, the target prints as an empty string and matches no served
        // target.
        char *name = XGetAtomName(d, r.target);
        const std::string target = name ? name : "";
        if (name)
            XFree(name);
        std::printf("request %s\n", target.c_str());
        std::fflush(stdout);
        // A request with property None gets its answer in a property named after the target.
        const Atom property = r.property ? r.property : r.target;
        if (r.target == targetsAtom && answerTargets) {
            // The sleep blocks the whole event loop, so no other request or chunk is handled
            // meanwhile.
            if (targetsDelayMs > 0)
                usleep(useconds_t(targetsDelayMs) * 1000);
            // TARGETS comes first, then the --targets names, then the served targets in map
            // (sorted) order. Duplicates are not removed.
            std::vector<Atom> list{targetsAtom};
            for (const std::string &t : targetNames)
                if (!t.empty())
                    list.push_back(XInternAtom(d, t.c_str(), False));
            for (const auto &[t, s] : served)
                list.push_back(XInternAtom(d, t.c_str(), False));
            XChangeProperty(d, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(list.data()), int(list.size()));
            notify(r, property);
            continue;
        }
        auto s = served.find(target);
        // Without --targets or any served target, TARGETS also reaches here and gets no reply.
        if (s == served.end())
            continue;   // hangs: never answers
        // A small file with bytes goes in one property, typed as the requested target.
        if (s->second.size <= IncrAbove && !s->second.bytes.empty()) {
            XChangeProperty(d, r.requestor, property, r.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(s->second.bytes.data()), int(s->second.size));
            notify(r, property);
            continue;
        }
        // The requestor's property changes must be selected before the notify, or its first delete
        // could be missed.
        XSelectInput(d, r.requestor, PropertyChangeMask);
        // Xlib passes format-32 data as longs, so the announced size is held in a long.
        const long announced = long(s->second.size);
        XChangeProperty(d, r.requestor, property, incr, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&announced), 1);
        notify(r, property);
        // With --stall-incr no transfer is recorded, so the requestor's deletes find nothing and
        // it gets no chunk after the announcement. A new transfer to the same window replaces any
        // earlier one.
        if (!stallIncr)
            transfers[r.requestor] = Transfer{property, r.target, &s->second};
    }
}
