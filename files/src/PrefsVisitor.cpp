// Preference elements to preference attributes.
#include "files/PrefsVisitor.h"

#include <string_view>

#include "files/AttributeText.h"
#include "nodes/Node.h"
#include "nodes/NullObjects.h"

namespace Veltra {

// Copies the text of a visited element into the node attribute that has the element's name.
// Elements without a matching attribute are passed over, one without text stores an empty string,
// and the visit continues in both cases.
bool PrefsVisitor::VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute*) {
    Node& node = orNull(preferences_);
    const auto position = node.attributes().infoSet().positionOf(std::string_view(element.Name()));
    if (position) {
        const char* text = element.GetText();
        setAttributeFromText(&node, *position, AT_UNKNOWN, text != nullptr ? text : "");
    }
    return true;
}

}  // namespace Veltra
