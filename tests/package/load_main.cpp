// Starts the game's package library as an app's activity does: loads libmain.so and calls its
// SDL_main with the arguments given after the library's path.
//   load_main build/package/libmain.so --headless --packed --scene pasangan

#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: load_main LIBRARY [ARGUMENT ...]\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "load_main: %s\n", dlerror());
        return 2;
    }
    using Entry = int (*)(int, char**);
    const auto entry = reinterpret_cast<Entry>(dlsym(library, "SDL_main"));
    if (!entry) {
        std::fprintf(stderr, "load_main: no SDL_main in %s\n", argv[1]);
        return 2;
    }
    // The activity passes the library's name as the program's.
    return entry(argc - 1, argv + 1);
}
