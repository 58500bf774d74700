// Repainting a canvas object's area on its panel.
#include "grapheditor/NGEComponent.h"

#include "grapheditor/NodeGraphEditorPanel.h"

namespace Veltra {

void NGEComponent::repaint() { panel.repaint(getViewBounds()); }

}  // namespace Veltra
