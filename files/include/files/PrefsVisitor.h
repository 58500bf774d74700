// Reads preference elements of older scene documents into a preferences node: every element below the one
// the walk starts on whose name is an attribute of the node sets that attribute from its text.
#pragma once

#include <tinyxml2.h>

namespace Veltra {

class Node;

class PrefsVisitor : public tinyxml2::XMLVisitor {
public:
    explicit PrefsVisitor(Node* preferences) : preferences_(preferences) {}
    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) override;

private:
    Node* preferences_;
};

}  // namespace Veltra
