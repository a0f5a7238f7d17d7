/*
 * Resolves a file name to its full path and uses that as the map key, so different names for one
 * file share one texture. The map owns a reference on each entry; callers get a borrowed pointer
 * and must retain it to keep it past a removal.
 */
#include "platform/cocos/CCTextureCache.h"

#include "platform/cocos/CCFileUtils.h"
#include "platform/cocos/CCImage.h"
#include "platform/cocos/CCTexture2D.h"

namespace cocos2d {

TextureCache* TextureCache::getInstance() {
  static TextureCache* instance = new TextureCache();
  return instance;
}

Texture2D* TextureCache::addImage(const std::string& path) {
  std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
  if (fullPath.empty()) return nullptr;
  auto found = _textures.find(fullPath);
  if (found != _textures.end()) return found->second;
  Image image;
  if (!image.initWithImageFile(fullPath)) return nullptr;
  auto* texture = new Texture2D();
  if (!texture->initWithImage(&image)) {
    texture->release();
    return nullptr;
  }
  // Stored only after both steps succeed, so a failed file is tried again at the next call.
  _textures[fullPath] = texture;
  return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& path) const {
  auto found = _textures.find(FileUtils::getInstance()->fullPathForFilename(path));
  return found != _textures.end() ? found->second : nullptr;
}

void TextureCache::removeTextureForKey(const std::string& path) {
  auto found = _textures.find(FileUtils::getInstance()->fullPathForFilename(path));
  if (found == _textures.end()) return;
  // Drops only the cache's own reference: a texture retained elsewhere lives on.
  found->second->release();
  _textures.erase(found);
}

void TextureCache::removeAllTextures() {
  for (auto& entry : _textures) entry.second->release();
  _textures.clear();
}

}  // namespace cocos2d
