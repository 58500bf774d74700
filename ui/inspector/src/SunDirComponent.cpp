// The sun direction editor: the map, its cross and the place picked with the mouse.
#include "inspector/SunDirComponent.h"

#include <algorithm>
#include <cmath>

#include "inspector/EditTransaction.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/RecordImage.h"

namespace Veltra {

// Maps longitude and latitude to a point on a world map and back. The pins hold the real value,
// while u and v are a cached copy from 0 to 1 that painting uses, so every change ends by reading
// the pins again and repainting. A press inside the map is handled as the first step of a drag,
// and releasing the button closes the merged undo step.
SunDirComponent::SunDirComponent(Node* nodeArgument) : ItemSubComponent(nodeArgument), node(nodeArgument) {
    map = recordImage(kWorldMapRecord);
    mapWidth = map.getWidth();
    mapHeight = map.getHeight();
    // Without its image the map keeps the projection's 2:1 shape.
    if (mapWidth > 0 && mapHeight > 0) aspect = static_cast<float>(mapHeight) / static_cast<float>(mapWidth);
    setInterceptsMouseClicks(true, true);
    readPoint();
}

SunDirComponent::~SunDirComponent() = default;

// Longitude -180 to 180 runs left to right and latitude 90 to -90 runs top to bottom. Longitude 90
// and latitude 45 give u 0.75 and v 0.25. Missing pins are read through their null objects.
void SunDirComponent::readPoint() {
    Node& n = orNull(node);
    const float longitude = orNull(n.pin(P_LONGITUDE)).getFloat();
    const float latitude = orNull(n.pin(P_LATITUDE)).getFloat();
    u = (longitude + 180.0f) / 360.0f;
    v = 1.0f - (latitude + 90.0f) / 180.0f;
}

void SunDirComponent::paint(juce::Graphics& g) {
    if (map.isValid()) g.drawImage(map, 0, 0, drawnWidth, drawnHeight, 0, 0, mapWidth, mapHeight);
    g.setColour(juce::Colour(0xff000000));
    g.drawRect(0, 0, drawnWidth, drawnHeight, 1);
    g.setColour(getAppLookAndFeel().getHighlightColour());
    // Scales by the last pixel index and rounds to the nearest pixel, matching the division in the
    // drag. On a map 361 wide, longitude 0 falls on x 180, and a click there gives 0 again.
    const int x = static_cast<int>(static_cast<float>(drawnWidth - 1) * u + 0.5f);
    const int y = static_cast<int>(static_cast<float>(drawnHeight - 1) * v + 0.5f);
    g.fillRect(x, 1, 1, drawnHeight - 2);
    g.fillRect(1, y, drawnWidth - 2, 1);
}

void SunDirComponent::resized() {
    drawnWidth = getWidth();
    // The height follows from the width alone, so the map keeps its proportions whatever height
    // the component is given.
    drawnHeight = static_cast<int>(static_cast<float>(drawnWidth) * aspect);
}

void SunDirComponent::setWidth(int width) {
    setSize(width, static_cast<int>(std::floor(static_cast<float>(width) * aspect)));
}

int SunDirComponent::getPreferredHeight() const {
    return static_cast<int>(std::floor(static_cast<float>(getWidth()) * aspect));
}

void SunDirComponent::mouseDown(const juce::MouseEvent& e) {
    if (e.mods.isPopupMenu()) {
        // A context-menu click belongs to the parent, with its position converted to the parent's
        // coordinates.
        if (juce::Component* parent = getParentComponent()) parent->mouseDown(e.getEventRelativeTo(parent));
        return;
    }
    if (e.x >= 0 && e.x < drawnWidth && e.y >= 0 && e.y < drawnHeight) mouseDrag(e);
}

void SunDirComponent::mouseDrag(const juce::MouseEvent& e) {
    if (e.mods.isPopupMenu()) return;
    // A map less than two pixels across has no span to divide by: nothing is written.
    if (drawnWidth < 2 || drawnHeight < 2) return;
    // Clamping lets a drag run past the edge and still give a valid place: any x beyond the right
    // edge stays at longitude 180.
    const float pu = static_cast<float>(std::clamp(e.x, 0, drawnWidth - 1)) / static_cast<float>(drawnWidth - 1);
    const float pv = static_cast<float>(std::clamp(e.y, 0, drawnHeight - 1)) / static_cast<float>(drawnHeight - 1);
    Node& n = orNull(node);
    inUndoTransaction(mergedEdit(this, 0), [&] {
        const bool record = undoRecording();
        // Writes test the pins instead of going through the null object, so a missing pin is
        // skipped and the other is still set. Both writes share one transaction.
        if (NodePin* longitude = n.pin(P_LONGITUDE)) longitude->setFloat(360.0f * pu - 180.0f, 3, record);
        if (NodePin* latitude = n.pin(P_LATITUDE)) latitude->setFloat(90.0f - 180.0f * pv, 3, record);
    });
    if (ChangeManager* changes = AppServices::changeManager()) changes->notifyUpdate();
    readPoint();
    repaint();
}

void SunDirComponent::mouseUp(const juce::MouseEvent& e) {
    if (e.mods.isPopupMenu()) return;
    endEditMerging();
}

void SunDirComponent::refreshFromItem(const ChangeEvent&, void*) {
    readPoint();
    repaint();
}

}  // namespace Veltra
