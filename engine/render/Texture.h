#pragma once
// A texture descriptor: the picture's file and pixel size. Pixels are decoded only by a renderer
// that draws them (the SDL renderer loads the file on first use and keeps its handle here), so
// headless runs never touch image data. Shared by every sprite frame cut from the picture.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Texture : public Ref {
public:
    // Frees a backend handle; set together with the handle by the renderer that made it.
    using HandleDeleter = void (*)(void* handle);

    // `fileName` is the name the game asked for; `path` where it lives on disk (empty when it
    // exists only in memory or was missing). A missing picture still gets a descriptor with a
    // placeholder size, so layout goes on.
    static RefPtr<Texture> create(std::string fileName, int pixelsWide, int pixelsHigh,
                                  std::string path = {}) {
        auto t = makeRef<Texture>();
        t->fileName_ = std::move(fileName);
        t->path_ = std::move(path);
        t->pixelsWide_ = pixelsWide;
        t->pixelsHigh_ = pixelsHigh;
        return t;
    }

    Texture() = default;
    ~Texture() override { releaseBackendHandle(); }
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& getFileName() const { return fileName_; }
    const std::string& getPath() const { return path_; }
    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    Size getContentSize() const { return {static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_)}; }
    void setPixelSize(int w, int h) {
        pixelsWide_ = w;
        pixelsHigh_ = h;
    }

    // Pixels of this colour are made transparent where the picture is decoded (a tileset's
    // "trans" colour); the texture cache keeps keyed and plain copies of one file apart.
    const std::optional<Color3B>& getColorKey() const { return colorKey_; }
    void setColorKey(const std::optional<Color3B>& key) { colorKey_ = key; }

    // Opaque backend slot. Setting a new handle frees the old one with its deleter.
    void* getBackendHandle() const { return handle_; }
    void setBackendHandle(void* handle, HandleDeleter deleter) {
        if (handle == handle_) {
            deleter_ = deleter;
            return;
        }
        releaseBackendHandle();
        handle_ = handle;
        deleter_ = deleter;
    }
    // Frees the backend handle now (the renderer is going away, or the texture was purged).
    void releaseBackendHandle() {
        void* h = handle_;
        HandleDeleter del = deleter_;
        handle_ = nullptr;
        deleter_ = nullptr;
        if (h && del) del(h);
    }

    // Free for the backend to record why it could not load the picture, so it logs once.
    bool backendFailed() const { return backendFailed_; }
    void setBackendFailed(bool failed) { backendFailed_ = failed; }

private:
    std::string fileName_;
    std::string path_;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    std::optional<Color3B> colorKey_;
    void* handle_ = nullptr;
    HandleDeleter deleter_ = nullptr;
    bool backendFailed_ = false;
};

} // namespace engine
