// The texture cache: pictures loaded once, kept by the full path FileUtils resolves them to, and shared.
// The cache holds one reference to each texture; callers retain what they keep beyond the cache's life.
// Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

namespace korrin2d {

class Image;
class Texture2D;

class TextureCache {
public:
    static TextureCache* getInstance();
    // Releases every cached texture.
    static void destroyInstance();

    // Resolves `fileName` through FileUtils, decodes it on first use and caches it by full path.
    // nullptr (with a log line) for a missing or undecodable picture.
    Texture2D* addImage(const std::string& fileName);
    // A texture of an already decoded image, cached under `key` (returns the cached one if present).
    Texture2D* addImage(Image* image, const std::string& key);

    // By the name given to addImage or by its full path; nullptr when not cached.
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    void removeAllTextures();
    // Drops the textures that only the cache still holds.
    void removeUnusedTextures();
    size_t getTextureCount() const { return _textures.size(); }

private:
    TextureCache() = default;
    ~TextureCache();
    std::string keyFor(const std::string& name) const;

    std::unordered_map<std::string, Texture2D*> _textures;
};

}  // namespace korrin2d
