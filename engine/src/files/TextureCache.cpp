/*
 * Shares textures by key, so that a picture is loaded once and handed out many times. The map owns
 * one reference to each texture, the one it was created with, and the returned pointers carry no
 * extra reference: a caller that keeps one must retain it. Lookups try the key as given and then
 * as a file name. Nothing here locks, so calls must not overlap between threads.
 */
#include "korrin2d/files/TextureCache.h"
#include "korrin2d/base/ProcessState.h"

#include "korrin2d/base/Log.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/files/Image.h"
#include "korrin2d/files/Texture2D.h"

namespace korrin2d {

namespace {
TextureCache* s_instance = nullptr;
}

TextureCache* TextureCache::getInstance() {
    if (!s_instance) {
        s_instance = new TextureCache();
        ProcessState::registerTeardownOnce("TextureCache", [] { TextureCache::destroyInstance(); });
    }
    return s_instance;
}

void TextureCache::destroyInstance() {
    delete s_instance;
    // Cleared so that the next getInstance builds a fresh cache instead of returning the deleted
    // one.
    s_instance = nullptr;
}

TextureCache::~TextureCache() {
    removeAllTextures();
}

// Cached textures are keyed by full path; a relative name maps to the file the search paths find now.
std::string TextureCache::keyFor(const std::string& name) const {
    FileUtils* files = FileUtils::getInstance();
    // An absolute path or a name with no file behind it is returned unchanged, which covers keys
    // made up by callers.
    if (files->isAbsolutePath(name) || !files->isFileExist(name))
        return name;
    return files->fullPathForFilename(name);
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(fileName);
    if (full.empty()) {
        log("TextureCache::addImage no such picture \"%s\"", fileName.c_str());
        return nullptr;
    }
    // Looking up the resolved path lets different spellings of one file share a texture. Failures
    // are not cached, so a later call tries again.
    auto it = _textures.find(full);
    if (it != _textures.end())
        return it->second;
    Image image;
    if (!image.initWithImageFile(full)) {
        log("TextureCache::addImage cannot load \"%s\" (%s)", fileName.c_str(), full.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D();
    if (!texture->initWithImage(&image)) {
        texture->release();
        log("TextureCache::addImage cannot make a texture of %s", full.c_str());
        return nullptr;
    }
    // Set after initWithImage, which has stored the image's own path.
    texture->setPath(full);
    _textures.emplace(full, texture);
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    // An existing key wins: the image passed in is then ignored, even if it differs. The key is
    // used as given, without resolving it to a path.
    auto it = _textures.find(key);
    if (it != _textures.end())
        return it->second;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        log("TextureCache::addImage cannot make a texture for key \"%s\"", key.c_str());
        return nullptr;
    }
    _textures.emplace(key, texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = _textures.find(key);
    // The file lookup runs only after a miss, and a key that matches literally takes precedence
    // over a file of that name.
    if (it == _textures.end())
        it = _textures.find(keyFor(key));
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = _textures.find(key);
    if (it == _textures.end())
        it = _textures.find(keyFor(key));
    if (it == _textures.end())
        return;
    Texture2D* texture = it->second;
    // Erased before the release, which may destroy the texture, so the map never holds a dead
    // pointer. The texture lives on if others retained it.
    _textures.erase(it);
    texture->release();
}

void TextureCache::removeTexture(Texture2D* texture) {
    // Searches by pointer, so the cost grows with the cache. Each addImage stores a new texture
    // under one key, so the first match is the only one.
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second == texture) {
            _textures.erase(it);
            texture->release();
            return;
        }
    }
}

void TextureCache::removeAllTextures() {
    std::unordered_map<std::string, Texture2D*> old;
    // Emptying the member first means that the releases run against a cache that is already empty.
    old.swap(_textures);
    for (auto& kv : old)
        kv.second->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the cache's own reference, so nobody else holds the texture.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace korrin2d
