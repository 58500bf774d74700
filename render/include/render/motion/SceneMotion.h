// Whether anything below a node moves: the test that decides whether a change of the animation settings
// requires the scene to be rebuilt.
#pragma once

namespace Veltra {

class Node;

// Walks depth first over every node reachable through geometry pins (linkers skipped) and answers true at
// the first one that moves: a mesh with vertex, hair or sphere speeds, or with constant topology and animated
// vertices, hair vertices or sphere centres; a placement whose transform is animated; a scatter whose
// transforms are animated; a volume whose three velocity offsets are all set (none is -1). Null gives false.
bool sceneHasMotion(Node* node);

}  // namespace Veltra
