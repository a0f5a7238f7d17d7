// TextureCache: the textures made from image files, keyed by the file's full path, so that
// every sprite of one picture shares one texture. It lives for the whole run, across scenes.
// Main thread only.
#pragma once

#include <string>
#include <unordered_map>

namespace cocos2d {

class Texture2D;

class TextureCache {
 public:
  static TextureCache* getInstance();

  // The cached texture of the file, or a new one decoded from it; null (logged) when the file
  // is missing or not a picture.
  Texture2D* addImage(const std::string& path);
  Texture2D* getTextureForKey(const std::string& path) const;
  void removeTextureForKey(const std::string& path);
  void removeAllTextures();

 private:
  TextureCache() = default;

  std::unordered_map<std::string, Texture2D*> _textures;
};

}  // namespace cocos2d
