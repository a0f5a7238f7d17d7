/*
 * Keeps the scene tree and, for each node, a cached transform, a running state and ties to the
 * scheduler, action manager and event dispatcher. Adding and removing go through insertChild and
 * detachChild, which keep parent pointers, draw order and enter and exit calls in step. Geometry
 * setters mark the transform dirty, and getNodeToParentTransform rebuilds it on the next use;
 * visit multiplies it down the tree. Actions and schedules are registered with this node as
 * target, paused while it is not running, and onEnter resumes them.
 */
#include "platform/cocos/CCNode.h"

#include <algorithm>
#include <cmath>

#include "platform/cocos/CCAction.h"
#include "platform/cocos/CCActionManager.h"
#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCEventDispatcher.h"
#include "platform/cocos/CCGLProgram.h"
#include "platform/cocos/CCGLProgramState.h"
#include "platform/cocos/CCLog.h"
#include "platform/cocos/CCPlatformMacros.h"
#include "platform/cocos/CCScene.h"

namespace cocos2d {

// One counter for all nodes; its values are compared only between siblings, so gaps in the numbers
// do not matter.
unsigned int Node::s_globalOrderOfArrival = 0;

Node::Node()
    : _scheduler(Director::getInstance()->getScheduler()),
      _actionManager(Director::getInstance()->getActionManager()),
      _eventDispatcher(Director::getInstance()->getEventDispatcher()) {
  // Retained because the destructor still calls all three to remove this node as a target.
  _scheduler->retain();
  _actionManager->retain();
  _eventDispatcher->retain();
}

Node::~Node() {
  // A child may outlive this node if others hold a reference, so its back pointer is cleared
  // before the list lets go of it.
  for (Node* child : _children) child->_parent = nullptr;
  _children.clear();
  // The three removals must come before the releases below, as the managers know this node by its
  // address.
  _actionManager->removeAllActionsFromTarget(this);
  _scheduler->unscheduleAllForTarget(this);
  _eventDispatcher->removeEventListenersForTarget(this);
  CC_SAFE_RELEASE(_glProgram);
  CC_SAFE_RELEASE(_glProgramState);
  _eventDispatcher->release();
  _actionManager->release();
  _scheduler->release();
}

Node* Node::create() {
  Node* node = new Node();
  if (!node->init()) {
    delete node;
    return nullptr;
  }
  node->autorelease();
  return node;
}

bool Node::init() { return true; }

// ---- hierarchy ----

void Node::addChild(Node* child) { addChild(child, child != nullptr ? child->_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder) {
  if (child != nullptr) insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
  if (child == nullptr) return;
  // Set before the insertion, because insertChild may call onEnter, which may already look at the
  // tag.
  child->_tag = tag;
  insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  if (child == nullptr) return;
  child->_name = name;
  insertChild(child, localZOrder);
}

// All addChild overloads end here. A child that already has a parent is refused and must be
// removed from it first.
void Node::insertChild(Node* child, int localZOrder) {
  if (child->_parent != nullptr) {
    log("Node::addChild: the child already has a parent");
    return;
  }
  _children.pushBack(child);
  child->_localZOrder = localZOrder;
  // A new, higher number places the child after siblings of equal z-order.
  child->_orderOfArrival = ++s_globalOrderOfArrival;
  child->_parent = this;
  _reorderChildDirty = true;
  // Under a running node the child enters at once; otherwise it enters when this node's onEnter
  // walks its children.
  if (_running) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
}

// Searches direct children only and returns the first match in the current list order, which
// sorting can change. INVALID_TAG finds the first child without a tag.
Node* Node::getChildByTag(int tag) const {
  for (Node* child : _children) {
    if (child->_tag == tag) return child;
  }
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (Node* child : _children) {
    if (child->_name == name) return child;
  }
  return nullptr;
}

Scene* Node::getScene() const {
  const Node* top = this;
  while (top->_parent != nullptr) top = top->_parent;
  // Null when the topmost node is not a Scene, as in a tree not yet attached to one; a scene
  // without a parent returns itself.
  return dynamic_cast<Scene*>(const_cast<Node*>(top));
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (_parent != nullptr) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
  if (child == nullptr) return;
  ssize_t index = _children.getIndex(child);
  // The index is negative when the node is not a direct child, and the call then does nothing.
  if (index >= 0) detachChild(child, index, cleanup);
}

void Node::detachChild(Node* child, ssize_t index, bool cleanup) {
  if (_running) {
    // The exit calls come while the parent pointer is still set, so the child can still reach its
    // parent and scene from them.
    child->onExitTransitionDidStart();
    child->onExit();
  }
  // Without cleanup the child's actions, schedules and listeners stay registered but paused, and
  // go on when it enters a running tree again.
  if (cleanup) child->cleanup();
  child->_parent = nullptr;
  // Erased last, because the list may hold the final reference to the child.
  _children.erase(static_cast<size_t>(index));
}

void Node::removeChildByTag(int tag, bool cleanup) {
  Node* child = getChildByTag(tag);
  if (child == nullptr) {
    log("Node::removeChildByTag: no child with tag %d", tag);
    return;
  }
  removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  while (!_children.empty()) detachChild(_children.back(), static_cast<ssize_t>(_children.size()) - 1, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
  if (child == nullptr || child->_parent != this) return;
  // Even at an unchanged z-order the child moves behind its equals in the list: of siblings A (1)
  // and B (2), reordering A gives it 3, so it draws after B.
  child->_orderOfArrival = ++s_globalOrderOfArrival;
  child->_localZOrder = localZOrder;
  _reorderChildDirty = true;
}

void Node::setLocalZOrder(int localZOrder) {
  if (_parent != nullptr) {
    _parent->reorderChild(this, localZOrder);
  } else {
    // Without a parent the value is just stored; addChild without a z-order picks it up later.
    _localZOrder = localZOrder;
  }
}

// Sorts the child list in place, so indexes into it may change. Additions and reorderings only set
// the flag, so many of them cost one sort at the next visit.
void Node::sortAllChildren() {
  if (!_reorderChildDirty) return;
  std::vector<Node*>& children = _children.data();
  std::stable_sort(children.begin(), children.end(), [](const Node* a, const Node* b) {
    return a->_localZOrder != b->_localZOrder ? a->_localZOrder < b->_localZOrder
                                              : a->_orderOfArrival < b->_orderOfArrival;
  });
  _reorderChildDirty = false;
}

// ---- geometry ----

void Node::markTransformDirty() { _transformDirty = true; }

void Node::setPosition(const Vec2& position) {
  if (_position == position) return;
  _position = position;
  markTransformDirty();
}

void Node::setPosition(float x, float y) { setPosition(Vec2(x, y)); }

void Node::getPosition(float* x, float* y) const {
  *x = _position.x;
  *y = _position.y;
}

void Node::setPositionX(float x) { setPosition(Vec2(x, _position.y)); }

void Node::setPositionY(float y) { setPosition(Vec2(_position.x, y)); }

void Node::setAnchorPoint(const Vec2& anchorPoint) {
  if (_anchorPoint == anchorPoint) return;
  _anchorPoint = anchorPoint;
  // Content of 200x100 with anchor (0.5, 0.5) gives (100, 50).
  _anchorPointInPoints.set(_contentSize.width * anchorPoint.x, _contentSize.height * anchorPoint.y);
  markTransformDirty();
}

void Node::setContentSize(const Size& contentSize) {
  if (_contentSize == contentSize) return;
  _contentSize = contentSize;
  // The anchor in points depends on the size, so it has to follow each size change.
  _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
  markTransformDirty();
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
  _scaleX = scaleX;
  _scaleY = scaleY;
  markTransformDirty();
}

void Node::setScaleX(float scaleX) { setScale(scaleX, _scaleY); }

void Node::setScaleY(float scaleY) { setScale(_scaleX, scaleY); }

void Node::setRotation(float degrees) {
  _rotation = degrees;
  markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  _ignoreAnchorPointForPosition = ignore;
  markTransformDirty();
}

// Returns a reference to the cached matrix, whose contents change at the first call after a
// geometry change; copy it to keep a value. With position (10, 20), size 200x100, a centred anchor
// and scale 2, the node's corner (0, 0) goes to (-100, -50), then (-200, -100), and ends at (-190,
// -80).
const Mat4& Node::getNodeToParentTransform() const {
  if (!_transformDirty) return _transform;
  // parent <- translate(position [+ anchor]) * rotate(-rotation) * scale * translate(-anchor) <- node
  Vec2 origin = _position;
  // Cancels the anchor shift below, so an unscaled, unrotated node has its bottom-left corner
  // exactly on the position; scale and rotation still turn about the anchor.
  if (_ignoreAnchorPointForPosition) origin += _anchorPointInPoints;
  Mat4::createTranslation(origin.x, origin.y, 0.0f, &_transform);
  // Negated because _rotation counts clockwise while rotateZ turns counter-clockwise.
  if (_rotation != 0.0f) _transform.rotateZ(-CC_DEGREES_TO_RADIANS(_rotation));
  if (_scaleX != 1.0f || _scaleY != 1.0f) _transform.scale(_scaleX, _scaleY, 1.0f);
  if (!_anchorPointInPoints.isZero()) _transform.translate(-_anchorPointInPoints.x, -_anchorPointInPoints.y, 0.0f);
  _transformDirty = false;
  return _transform;
}

Mat4 Node::getParentToNodeTransform() const { return getNodeToParentTransform().getInversed(); }

Mat4 Node::getNodeToWorldTransform() const {
  Mat4 transform = getNodeToParentTransform();
  for (const Node* ancestor = _parent; ancestor != nullptr; ancestor = ancestor->_parent) {
    // Each ancestor multiplies from the left, so the node's own transform applies first: a child
    // at x 10 under a parent at x 100 has its corner at x 110, without scale, rotation or anchors.
    transform = ancestor->getNodeToParentTransform() * transform;
  }
  return transform;
}

Mat4 Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().getInversed(); }

Rect Node::getBoundingBox() const {
  // For a rotated node this is the upright box around the turned rectangle; children that reach
  // outside the content are not counted.
  return RectApplyTransform(Rect(0.0f, 0.0f, _contentSize.width, _contentSize.height), getNodeToParentTransform());
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
  return PointApplyTransform(worldPoint, getWorldToNodeTransform());
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
  return PointApplyTransform(nodePoint, getNodeToWorldTransform());
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
  // A world point lying on the anchor gives (0, 0) here.
  return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
  // The anchor is added before the transform, since it is measured in this node's own space.
  return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

// ---- drawing ----

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
  // Hides the whole subtree, as the children are not visited either.
  if (!_visible) return;
  Mat4 transform = parentTransform * getNodeToParentTransform();
  // Must run before the copy is taken: the loop below stops at the first child with z-order 0 or
  // more, so an unsorted list would draw children on the wrong side of this node.
  sortAllChildren();
  // Children with a negative z-order draw behind this node. Hold them: a draw may remove one.
  Vector<Node*> children = _children;
  size_t next = 0;
  // With z-orders -1, 0 and 2, the child at -1 draws first, then this node, then the children at 0
  // and 2.
  for (; next < children.size() && children.at(next)->_localZOrder < 0; ++next) {
    children.at(next)->visit(renderer, transform, parentFlags);
  }
  draw(renderer, transform, parentFlags);
  for (; next < children.size(); ++next) children.at(next)->visit(renderer, transform, parentFlags);
}

void Node::draw(Renderer*, const Mat4&, uint32_t) {}

// The program slot always holds the program of the state slot.
void Node::setGLProgram(GLProgram* program) {
  if (program == _glProgram) return;
  // Goes through the state so that both slots change together; a null program empties both.
  setGLProgramState(program != nullptr ? GLProgramState::getOrCreateWithGLProgram(program) : nullptr);
}

void Node::setGLProgramState(GLProgramState* state) {
  // The new state is retained before the old one is released, so setting the same state again
  // cannot destroy it in between.
  CC_SAFE_RETAIN(state);
  CC_SAFE_RELEASE(_glProgramState);
  _glProgramState = state;
  GLProgram* program = state != nullptr ? state->getGLProgram() : nullptr;
  CC_SAFE_RETAIN(program);
  CC_SAFE_RELEASE(_glProgram);
  _glProgram = program;
}

// ---- life cycle ----

void Node::onEnter() {
  // Set before the children enter: a child added from one of their onEnter calls is then entered
  // by insertChild and, not being in the copy below, is not entered twice.
  _running = true;
  resume();
  Vector<Node*> children = _children;
  for (Node* child : children) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
  Vector<Node*> children = _children;
  for (Node* child : children) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
  Vector<Node*> children = _children;
  for (Node* child : children) child->onExitTransitionDidStart();
}

void Node::onExit() {
  pause();
  _running = false;
  // A copy again, as an onExit call may add or remove children and would disturb a loop over the
  // live list.
  Vector<Node*> children = _children;
  for (Node* child : children) child->onExit();
}

// Runs through the whole subtree but leaves the tree and _running as they are.
void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  _eventDispatcher->removeEventListenersForTarget(this);
  Vector<Node*> children = _children;
  for (Node* child : children) child->cleanup();
}

// Holds this node only; children keep running unless they are paused themselves, as onExit does
// for each of them.
void Node::pause() {
  _scheduler->pauseTarget(this);
  _actionManager->pauseTarget(this);
  _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume() {
  _scheduler->resumeTarget(this);
  _actionManager->resumeTarget(this);
  _eventDispatcher->resumeEventListenersForTarget(this);
}

// ---- actions ----

Action* Node::runAction(Action* action) {
  // The last argument starts the action paused when the node is not running, so it waits for the
  // resume in onEnter.
  _actionManager->addAction(action, this, !_running);
  return action;
}

void Node::stopAllActions() { _actionManager->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { _actionManager->removeAction(action); }

// Limited to this node's actions, so equal tags on other nodes are not affected.
void Node::stopActionByTag(int tag) { _actionManager->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return _actionManager->getActionByTag(tag, this); }

ssize_t Node::getNumberOfRunningActions() const {
  return static_cast<ssize_t>(_actionManager->getNumberOfRunningActionsInTarget(this));
}

// ---- schedules ----

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

// Has the scheduler call update on this node, paused until onEnter if the node is not running.
void Node::scheduleUpdateWithPriority(int priority) { _scheduler->scheduleUpdate(this, priority, !_running); }

void Node::unscheduleUpdate() { _scheduler->unscheduleUpdate(this); }

void Node::update(float) {}

// Interval 0 means a call on every frame.
void Node::schedule(SEL_SCHEDULE selector) { schedule(selector, 0.0f, CC_REPEAT_FOREVER, 0.0f); }

void Node::schedule(SEL_SCHEDULE selector, float interval) { schedule(selector, interval, CC_REPEAT_FOREVER, 0.0f); }

// `repeat` counts the calls after the first, so 2 gives three calls in all.
void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
  _scheduler->schedule(selector, this, interval, repeat, delay, !_running);
}

// Repeat 0 leaves the single first call, made once the delay has passed.
void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0.0f, 0, delay); }

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
  schedule(callback, 0.0f, CC_REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
  schedule(callback, interval, CC_REPEAT_FOREVER, 0.0f, key);
}

// The key names the callback within this node; unschedule and isScheduled find it by the same key,
// since std::function objects cannot be compared.
void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
  _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
  schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(SEL_SCHEDULE selector) { _scheduler->unschedule(selector, this); }

void Node::unschedule(const std::string& key) { _scheduler->unschedule(key, this); }

// Drops selectors, keyed callbacks and the per-frame update alike.
void Node::unscheduleAllCallbacks() { _scheduler->unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const { return _scheduler->isScheduled(key, const_cast<Node*>(this)); }

bool Node::isScheduled(SEL_SCHEDULE selector) const {
  return _scheduler->isScheduled(selector, const_cast<Node*>(this));
}

}  // namespace cocos2d
