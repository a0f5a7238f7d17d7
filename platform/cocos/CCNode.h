// Node: an element of the scene graph. Children draw in z-order, then in the order they were
// added; position, anchor, content size, scale and rotation (degrees, clockwise, about the
// anchor) make its transform to the parent. Actions, schedules and event listeners of a node
// wait while it is not running (before onEnter, after onExit); cleanup stops them for good.
// Main thread only.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/cocos/CCMat4.h"
#include "platform/cocos/CCRect.h"
#include "platform/cocos/CCRef.h"
#include "platform/cocos/CCScheduler.h"
#include "platform/cocos/CCSize.h"
#include "platform/cocos/CCVec2.h"
#include "platform/cocos/CCVector.h"

namespace cocos2d {

class Action;
class ActionManager;
class EventDispatcher;
class GLProgram;
class GLProgramState;
class Renderer;
class Scene;

class Node : public Ref {
 public:
  static const int INVALID_TAG = -1;

  static Node* create();

  ~Node() override;

  virtual bool init();

  // ---- hierarchy ----
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, int tag);
  virtual void addChild(Node* child, int localZOrder, const std::string& name);
  virtual Node* getChildByTag(int tag) const;
  virtual Node* getChildByName(const std::string& name) const;
  // In drawing order once sorted (z-order, then order of adding).
  virtual Vector<Node*>& getChildren() { return _children; }
  virtual const Vector<Node*>& getChildren() const { return _children; }
  virtual ssize_t getChildrenCount() const { return static_cast<ssize_t>(_children.size()); }
  virtual void setParent(Node* parent) { _parent = parent; }
  virtual Node* getParent() const { return _parent; }
  // The scene this node is in, or null.
  virtual Scene* getScene() const;
  virtual void removeFromParent();
  virtual void removeFromParentAndCleanup(bool cleanup);
  virtual void removeChild(Node* child, bool cleanup = true);
  virtual void removeChildByTag(int tag, bool cleanup = true);
  virtual void removeChildByName(const std::string& name, bool cleanup = true);
  virtual void removeAllChildren();
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  virtual void reorderChild(Node* child, int localZOrder);
  virtual void sortAllChildren();

  virtual void setTag(int tag) { _tag = tag; }
  virtual int getTag() const { return _tag; }
  virtual void setName(const std::string& name) { _name = name; }
  virtual const std::string& getName() const { return _name; }
  virtual void setUserData(void* userData) { _userData = userData; }
  virtual void* getUserData() const { return _userData; }

  virtual void setLocalZOrder(int localZOrder);
  virtual int getLocalZOrder() const { return _localZOrder; }
  virtual void setGlobalZOrder(float globalZOrder) { _globalZOrder = globalZOrder; }
  virtual float getGlobalZOrder() const { return _globalZOrder; }

  // ---- geometry ----
  virtual void setPosition(const Vec2& position);
  virtual void setPosition(float x, float y);
  virtual const Vec2& getPosition() const { return _position; }
  virtual void getPosition(float* x, float* y) const;
  virtual void setPositionX(float x);
  virtual float getPositionX() const { return _position.x; }
  virtual void setPositionY(float y);
  virtual float getPositionY() const { return _position.y; }
  // Normalised: (0, 0) bottom-left, (1, 1) top-right of the content.
  virtual void setAnchorPoint(const Vec2& anchorPoint);
  virtual const Vec2& getAnchorPoint() const { return _anchorPoint; }
  virtual const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
  virtual void setContentSize(const Size& contentSize);
  virtual const Size& getContentSize() const { return _contentSize; }
  virtual void setScale(float scale);
  virtual void setScale(float scaleX, float scaleY);
  virtual float getScale() const { return _scaleX; }
  virtual void setScaleX(float scaleX);
  virtual float getScaleX() const { return _scaleX; }
  virtual void setScaleY(float scaleY);
  virtual float getScaleY() const { return _scaleY; }
  virtual void setRotation(float degrees);
  virtual float getRotation() const { return _rotation; }
  // When set, the position places the bottom-left corner whatever the anchor (layers, scenes).
  virtual void setIgnoreAnchorPointForPosition(bool ignore);
  virtual bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }
  virtual void setVisible(bool visible) { _visible = visible; }
  virtual bool isVisible() const { return _visible; }

  // The content rectangle in the parent's space.
  virtual Rect getBoundingBox() const;
  virtual const Mat4& getNodeToParentTransform() const;
  virtual Mat4 getParentToNodeTransform() const;
  virtual Mat4 getNodeToWorldTransform() const;
  virtual Mat4 getWorldToNodeTransform() const;
  Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
  // The same, measured from the anchor point.
  Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;

  // ---- drawing (the program slot follows the program state slot) ----
  virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
  virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
  virtual void setGLProgram(GLProgram* program);
  virtual GLProgram* getGLProgram() const { return _glProgram; }
  virtual void setGLProgramState(GLProgramState* state);
  virtual GLProgramState* getGLProgramState() const { return _glProgramState; }

  // ---- life cycle ----
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  // Stops this node's and its children's actions, schedules and listeners.
  virtual void cleanup();
  virtual bool isRunning() const { return _running; }
  // Holds (and releases) this node's actions, schedules and listeners.
  virtual void pause();
  virtual void resume();

  // ---- actions ----
  virtual Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  ssize_t getNumberOfRunningActions() const;

  // ---- schedules ----
  void scheduleUpdate();
  void scheduleUpdateWithPriority(int priority);
  void unscheduleUpdate();
  virtual void update(float delta);
  void schedule(SEL_SCHEDULE selector);
  void schedule(SEL_SCHEDULE selector, float interval);
  void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
  void scheduleOnce(SEL_SCHEDULE selector, float delay);
  void schedule(const std::function<void(float)>& callback, const std::string& key);
  void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
  void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                const std::string& key);
  void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
  void unschedule(SEL_SCHEDULE selector);
  void unschedule(const std::string& key);
  void unscheduleAllCallbacks();
  bool isScheduled(const std::string& key) const;
  bool isScheduled(SEL_SCHEDULE selector) const;

  Scheduler* getScheduler() const { return _scheduler; }
  ActionManager* getActionManager() const { return _actionManager; }
  EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

  // The order in which this node was added among its siblings (later draws on top at equal z).
  unsigned int getOrderOfArrival() const { return _orderOfArrival; }

 protected:
  Node();

  void markTransformDirty();
  // Adds `child` with the given z-order; the name or tag was set already.
  void insertChild(Node* child, int localZOrder);
  void detachChild(Node* child, ssize_t index, bool cleanup);

  Node* _parent = nullptr;
  Vector<Node*> _children;
  bool _reorderChildDirty = false;
  int _localZOrder = 0;
  float _globalZOrder = 0.0f;
  unsigned int _orderOfArrival = 0;
  int _tag = INVALID_TAG;
  std::string _name;
  void* _userData = nullptr;

  Vec2 _position;
  Vec2 _anchorPoint;
  // The anchor in points of the content; subclasses that measure it differently set both.
  Vec2 _anchorPointInPoints;
  Size _contentSize;
  float _scaleX = 1.0f;
  float _scaleY = 1.0f;
  float _rotation = 0.0f;
  bool _ignoreAnchorPointForPosition = false;
  bool _visible = true;

  mutable Mat4 _transform;
  // Set whenever position, anchor, size, scale or rotation change; the transform is rebuilt on use.
  mutable bool _transformDirty = true;

  GLProgram* _glProgram = nullptr;
  GLProgramState* _glProgramState = nullptr;

  bool _running = false;
  Scheduler* _scheduler;
  ActionManager* _actionManager;
  EventDispatcher* _eventDispatcher;

 private:
  static unsigned int s_globalOrderOfArrival;
};

}  // namespace cocos2d
