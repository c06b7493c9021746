#pragma once
// One mbedTLS context that initialises itself when made and frees itself when it goes; the
// library's contexts are plain structs with an init and a free call each.

namespace engine::detail {

template <typename T, void (*Init)(T*), void (*Free)(T*)>
struct LibraryContext {
    T ctx;
    LibraryContext() { Init(&ctx); }
    ~LibraryContext() { Free(&ctx); }
    LibraryContext(const LibraryContext&) = delete;
    LibraryContext& operator=(const LibraryContext&) = delete;
};

}  // namespace engine::detail
