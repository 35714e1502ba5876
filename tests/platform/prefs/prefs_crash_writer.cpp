// Rewrites the store forever so a test can SIGKILL it mid-write.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/prefs/prefs_store.h"
#include "prefs_crash_keys.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <settings file>\n", argv[0]);
        return 64;
    }
    ef::PrefsStore store(argv[1], [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    store.load();
    int32_t generation = store.get(ef::test::kGenerationKey, 0);
    const pid_t parent = ::getppid();
    // Stop on our own if the test died and nobody will kill us.
    while (::getppid() == parent) {
        ++generation;
        for (std::string_view key : ef::test::kCrashKeys) store.set(key, generation);
        if (!store.flush()) return 2;
    }
    return 0;
}
