// Scripted stand-ins for the scene graph and the render data compiler as the render target reaches them: they
// record what the target hands them and answer what the test sets. Called under the target's main mutex;
// read them while no target operation runs.
#pragma once

#include <cfloat>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "render/integration/IntegrationData.h"
#include "render/target/RenderDataCompilerSeam.h"
#include "render/target/SceneGraphSeam.h"

namespace testsupport {

class ScriptedSceneGraph : public Veltra::SceneGraphSeam {
public:
    std::vector<Veltra::SceneGraphInputs> inputs;  // every setInputs call
    std::vector<uint64_t> updates;                  // the level of every update call
    // The next update gives the graph's parts its level (as an edit inside the scene would).
    bool changeOnNextUpdate = false;
    uint64_t latest = 0;
    uint64_t tree = 0;
    Veltra::SceneGraphRootEntries entries;
    // The bounds the snapshot's geometry gets.
    float bounds[6] = {FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};

    void setInputs(const Veltra::SceneGraphInputs& given) override { inputs.push_back(given); }
    void update(uint64_t changeLevel) override {
        updates.push_back(changeLevel);
        if (changeOnNextUpdate) {
            latest = tree = changeLevel;
            changeOnNextUpdate = false;
        }
    }
    uint64_t latestChangeLevel() const override { return latest; }
    uint64_t treeChangeLevel() const override { return tree; }
    Veltra::NodeItem* geometryRoot() const override { return inputs.empty() ? nullptr : inputs.back().geometry; }
    Veltra::SceneGraphRootEntries rootEntries() const override { return entries; }
    // Fills the compiled parts of every snapshot the target takes (shader tables, geometry, ...); none by default.
    std::function<void(IntegrationData&)> snapshotParts;
    void fillSnapshot(IntegrationData& snapshot) const override {
        for (int i = 0; i < 6; ++i) snapshot.geometry.bounds[i] = bounds[i];
        if (snapshotParts) snapshotParts(snapshot);
    }

    // The pins picks translate material (surface and volume) and object indices to.
    std::vector<Veltra::NodePin*> materialPins, mediumPins, objectPins;
    std::vector<Veltra::NodeItem*> objectItems;
    bool pickMaterial(uint32_t index, bool volume, Veltra::NodePin*& pin) const override {
        const auto& list = volume ? mediumPins : materialPins;
        if (index >= list.size()) return false;
        pin = list[index];
        return true;
    }
    bool pickObject(uint32_t index, Veltra::NodePin*& pin, Veltra::NodeItem*& item) const override {
        if (index >= objectPins.size() && index >= objectItems.size()) return false;
        pin = index < objectPins.size() ? objectPins[index] : nullptr;
        item = index < objectItems.size() ? objectItems[index] : nullptr;
        return true;
    }
};

class ScriptedRenderDataCompiler : public Veltra::RenderDataCompilerSeam {
public:
    // Answers of offerInputs in order; false once they run out.
    std::deque<bool> answers;
    std::vector<uint64_t> offeredLevels;
    int cancels = 0;
    mutable int publications = 0;

    bool offerInputs(Veltra::SceneGraphSeam&, uint64_t changeLevel) override {
        offeredLevels.push_back(changeLevel);
        if (answers.empty()) return false;
        const bool taken = answers.front();
        answers.pop_front();
        return taken;
    }
    void cancel() override { ++cancels; }
    void publishInto(IntegrationData&) const override { ++publications; }
};

}  // namespace testsupport
