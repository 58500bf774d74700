// Fetching, converting and drawing the render image, its surround, the lasso and the render region.
#include "viewport/SimpleRenderComponent.h"

#include <cmath>

#include "imaging/ImageBuffer.h"
#include "render/target/RenderTarget.h"
#include "viewport/RenderImageConversion.h"
#include "viewport/RenderingComponent.h"

namespace Veltra {

// Draws the render result, pulling it in lazily: paint() first calls refreshImage(), which
// converts the current tonemap result into `image` only when imagePending is set, and then scales
// that image into the view. Position and scale come from the owner's offsets and viewScale(), and
// the lasso and region outlines repeat the same centring so that they line up with the picture.
// imageWidth and imageHeight have to change together with `image`, and the owner's offsets are
// clamped again after such a change.
SimpleRenderComponent::SimpleRenderComponent(RenderingComponent& view, RenderTarget& target)
    : RenderComponentBase(view), renderTarget(target) {
    // paint() fills the whole area first, so JUCE need not draw what lies behind.
    setOpaque(true);
    setBufferedToImage(false);
}

void SimpleRenderComponent::setBackgroundImage(const ImageBuffer* buffer) {
    // A null or zero-sized buffer clears the background, and paint() then falls back to the
    // checkerboard.
    if (buffer != nullptr && buffer->size.x > 0 && buffer->size.y > 0) {
        backgroundImage = juce::Image(juce::Image::RGB, int(buffer->size.x), int(buffer->size.y), false,
                                      juce::SoftwareImageType());
        juce::Image::BitmapData bitmap(backgroundImage, juce::Image::BitmapData::readWrite);
        buffer->copyToBitmap(bitmap.data, bitmap.lineStride, false, true);
    } else {
        backgroundImage = juce::Image();
    }
    repaint();
}

void SimpleRenderComponent::dropImage() {
    // The size is zeroed before clampOffsets(), so the owner clamps against an empty image.
    imageWidth = imageHeight = 0;
    image = juce::Image();
    owner.clampOffsets();
}

void SimpleRenderComponent::refreshImage() {
    if (!renderTarget.isRendering()) {
        dropImage();
        return;
    }
    if (!imagePending) return;
    // Cleared before the result is fetched, so a flag set again from here on leads to another
    // conversion at a later paint.
    imagePending = false;
    const RenderPassId pass = renderTarget.currentTonemapRenderPass();
    const RefPtr<TonemapResult> result = renderTarget.getTonemapResult();
    // Without a result the previous image stays on screen, while a result that lacks the current
    // pass drops it.
    if (!result) return;
    if (!result->findBuffer(pass)) {
        dropImage();
        return;
    }
    const uint32_t width = result->statistics().size.x, height = result->statistics().size.y;
    // A bitmap of the right size is reused; one of another size is dropped here and allocated
    // again below.
    if (image.isValid() && (uint32_t(image.getWidth()) != width || uint32_t(image.getHeight()) != height)) dropImage();
    imageWidth = width;
    imageHeight = height;
    if (!image.isValid() && width > 0 && height > 0) {
        image = juce::Image(juce::Image::ARGB, int(width), int(height), false, juce::SoftwareImageType());
        owner.clampOffsets();
    }
    if (!image.isValid()) return;
    // An empty optional leaves showAlpha as the last conversion set it.
    if (const std::optional<bool> alpha = convertRenderPass(*result, pass, image)) showAlpha = *alpha;
}

// Centres the scaled image and adds the owner's offset. With a view 800 wide, an image 400 wide,
// scale 0.5 and offset 10, x is 10 + (800 - 200) * 0.5 = 310. floor() rounds negative positions
// the same way as positive ones, where a plain cast would turn -0.5 into 0.
juce::Point<int> SimpleRenderComponent::imageOrigin() const {
    const float k = owner.viewScale();
    const float shownWidth = float(imageWidth) * k, shownHeight = float(imageHeight) * k;
    return {int(std::floor(float(owner.offsetX()) + (float(getWidth()) - shownWidth) * 0.5f)),
            int(std::floor(float(owner.offsetY()) + (float(getHeight()) - shownHeight) * 0.5f))};
}

void SimpleRenderComponent::paint(juce::Graphics& g) {
    g.fillAll(juce::Colour(kSurround));
    refreshImage();
    if (!image.isValid()) return;
    const float k = owner.viewScale();
    const int shownWidth = int(float(imageWidth) * k), shownHeight = int(float(imageHeight) * k);
    const juce::Point<int> origin = imageOrigin();
    const juce::Rectangle<int> target(origin.x, origin.y, shownWidth, shownHeight);
    // From zoom 1 upwards nearest-neighbour sampling keeps the single render pixels sharp.
    if (owner.getZoom() >= 1.0f) g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    if (showAlpha) {
        // The background is stretched to the image's rectangle, whatever its own proportions.
        if (backgroundImage.isValid())
            g.drawImage(backgroundImage, target.getX(), target.getY(), target.getWidth(), target.getHeight(), 0, 0,
                        backgroundImage.getWidth(), backgroundImage.getHeight());
        else
            g.fillCheckerBoard(target.toFloat(), 8.0f, 8.0f, juce::Colour(kCheckerLight), juce::Colour(kCheckerDark));
    }
    g.drawImage(image, target.getX(), target.getY(), target.getWidth(), target.getHeight(), 0, 0, int(imageWidth),
                int(imageHeight));
    g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
    juce::Point<int> lassoMin, lassoMax;
    int feather = 0;
    if (owner.lassoRectangle(lassoMin, lassoMax, feather)) drawRegionRectangle(g, lassoMin, lassoMax, true);
    if (owner.getInteractionMode() == RENDER_REGION_LASSO && renderTarget.isRendering()) {
        bool enabled = false;
        Vec2<unsigned int> regionMin{}, regionMax{};
        uint32_t regionFeather = 0;
        renderTarget.getRenderRegion(enabled, regionMin, regionMax, regionFeather);
        if (enabled)
            drawRegionRectangle(g, {int(regionMin.x), int(regionMin.y)}, {int(regionMax.x), int(regionMax.y)}, false);
    }
}

void SimpleRenderComponent::drawRegionRectangle(juce::Graphics& g, juce::Point<int> min, juce::Point<int> max,
                                                bool filled) {
    const float k = owner.viewScale();
    const float baseX = float(owner.offsetX()) + (float(getWidth()) - float(imageWidth) * k) * 0.5f;
    const float baseY = float(owner.offsetY()) + (float(getHeight()) - float(imageHeight) * k) * 0.5f;
    // min and max are both inclusive image pixels, and the outline lies just outside them. With
    // scale 2, base 100 and pixels 10 to 19, the region covers 120 to 139, left becomes 119 and
    // right (19 + 1) * 2 + 100 = 140.
    const int left = int(std::floor(float(min.x) * k + baseX)) - 1;
    const int top = int(std::floor(float(min.y) * k + baseY)) - 1;
    const int right = int(std::floor(float(max.x + 1) * k + baseX));
    const int bottom = int(std::floor(float(max.y + 1) * k + baseY));
    const juce::Rectangle<int> outline(left, top, right - left + 1, bottom - top + 1);
    if (filled) {
        g.setColour(juce::Colours::white.withAlpha(0.2f));
        g.fillRect(outline);
    }
    g.setColour(juce::Colours::white);
    g.drawRect(outline, 1);
    g.setColour(juce::Colours::black);
    const float dashes[] = {2.0f, 2.0f};
    const float l = float(left), t = float(top), r = float(right), b = float(bottom);
    // Black dashes over the solid white outline keep it visible on light and dark images alike.
    // The half pixel puts each line on the centre of its pixel row or column.
    g.drawDashedLine({l, t + 0.5f, r, t + 0.5f}, dashes, 2, 1.0f);
    g.drawDashedLine({r + 0.5f, t, r + 0.5f, b}, dashes, 2, 1.0f);
    g.drawDashedLine({l + 0.5f, t, l + 0.5f, b}, dashes, 2, 1.0f);
    g.drawDashedLine({l, b + 0.5f, r, b + 0.5f}, dashes, 2, 1.0f);
}

}  // namespace Veltra
