// Start to the pill: starts a program and waits until a window with the given title is
// docked, that is a child of some window other than the root (the tray took it in) and
// viewable, the test the end-to-end tests use for the pill. Prints the program's process
// id and the milliseconds from the start to the docked window, and leaves the program
// running (the caller stops it by that id), its output going to LOG.
//
//   bench_dock_watch TITLE TIMEOUT_SECONDS LOG PROGRAM [ARGUMENT...]
// Exit status 0 docked, 1 not docked in time or the program ended, 2 bad use.
#include <xcb/xcb.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double nowMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

std::vector<xcb_window_t> children(xcb_connection_t* c, xcb_window_t window)
{
    std::vector<xcb_window_t> result;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (!tree)
        return result;
    const xcb_window_t* list = xcb_query_tree_children(tree);
    result.assign(list, list + xcb_query_tree_children_length(tree));
    std::free(tree);
    return result;
}

bool isViewableWithTitle(xcb_connection_t* c, xcb_window_t window, const std::string& title)
{
    const auto name =
        xcb_get_property(c, false, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    const auto attributes = xcb_get_window_attributes(c, window);
    xcb_get_property_reply_t* nameReply = xcb_get_property_reply(c, name, nullptr);
    xcb_get_window_attributes_reply_t* attributesReply =
        xcb_get_window_attributes_reply(c, attributes, nullptr);
    const bool titled =
        nameReply && std::string(static_cast<const char*>(xcb_get_property_value(nameReply)),
                                 std::size_t(xcb_get_property_value_length(nameReply))) == title;
    const bool viewable = attributesReply && attributesReply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(nameReply);
    std::free(attributesReply);
    return titled && viewable;
}

// Any window below the root's own children (a top-level window is never docked).
bool docked(xcb_connection_t* c, xcb_window_t root, const std::string& title)
{
    std::vector<xcb_window_t> level;
    for (xcb_window_t top : children(c, root))
        for (xcb_window_t child : children(c, top))
            level.push_back(child);
    while (!level.empty()) {
        std::vector<xcb_window_t> next;
        for (xcb_window_t window : level) {
            if (isViewableWithTitle(c, window, title))
                return true;
            for (xcb_window_t child : children(c, window))
                next.push_back(child);
        }
        level.swap(next);
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: bench_dock_watch TITLE TIMEOUT_SECONDS LOG PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const std::string title = argv[1];
    const double timeout = std::atof(argv[2]) * 1e3;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "bench_dock_watch: cannot open the display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

    const double start = nowMilliseconds();
    const pid_t pid = fork();
    if (pid == 0) {
        const int log = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        execvp(argv[4], argv + 4);
        std::fprintf(stderr, "bench_dock_watch: cannot run %s: %s\n", argv[4],
                     std::strerror(errno));
        _exit(127);
    }
    // Poll every 2 ms: a few round trips to the server, cheap next to a program's start.
    const timespec pause{0, 2'000'000};
    while (nowMilliseconds() - start < timeout) {
        if (docked(c, root, title)) {
            std::printf("%d %.1f\n", int(pid), nowMilliseconds() - start);
            return 0;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "bench_dock_watch: %s ended before its window docked\n", argv[4]);
            return 1;
        }
        nanosleep(&pause, nullptr);
    }
    std::fprintf(stderr, "bench_dock_watch: no docked window titled \"%s\" in time\n",
                 title.c_str());
    kill(pid, SIGTERM);
    return 1;
}
