// The desktop's transport is cpp-httplib's, in a module of its own (services/http/) loaded the first time a
// saves service is given: linked into the game, cpp-httplib and the OpenSSL it brings would be loaded, and
// some 3 MiB of them resident, in every run, most of which never use the cloud. Built where cpp-httplib is
// (DOGBED_CLOUD_HTTPLIB).
#include "services/CloudTransport.h"

#if defined(DOGBED_CLOUD_HTTPLIB) && !defined(__EMSCRIPTEN__)

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "storage/Log.h"

namespace dogbed {
namespace {

using MakeHttpTransport = CloudTransport* (*)(const CloudAddress*);

// The module beside the program (a game copied elsewhere with it), else where this build wrote it.
void* OpenHttpModule(std::string* error) {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    for (const std::filesystem::path& module : {program.parent_path() / DOGBED_CLOUD_HTTP_MODULE_NAME,
                                                std::filesystem::path(DOGBED_CLOUD_HTTP_MODULE)}) {
        if (ec || module.is_relative()) continue;
        if (void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
        if (const char* why = dlerror()) *error = why;
    }
    return nullptr;
}

// Loaded once and kept to the process's end: a transport's code must outlive every transport.
MakeHttpTransport LoadHttpTransport() {
    static const MakeHttpTransport make = []() -> MakeHttpTransport {
        std::string error = "not found";
        void* handle = OpenHttpModule(&error);
        void* entry = handle ? dlsym(handle, "DogbedMakeHttpTransport") : nullptr;
        if (!entry)
            Log::Error("cloud: the network client " DOGBED_CLOUD_HTTP_MODULE_NAME " did not load: " + error);
        return reinterpret_cast<MakeHttpTransport>(entry);
    }();
    return make;
}

}  // namespace

std::unique_ptr<CloudTransport> MakeCloudTransport(const CloudAddress& address) {
    MakeHttpTransport make = LoadHttpTransport();
    return std::unique_ptr<CloudTransport>(make ? make(&address) : nullptr);
}

}  // namespace dogbed

#elif !defined(__EMSCRIPTEN__)

namespace dogbed {

std::unique_ptr<CloudTransport> MakeCloudTransport(const CloudAddress&) {
    return nullptr;
}

}  // namespace dogbed

#endif
