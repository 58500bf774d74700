// The render job graph with a recording script and a render target double: the actions, the frame
// outcomes, the render events while iterating, the time changes and the three templates with their scripts
// from the resource data file.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "GraphScriptDoubles.h"
#include "SceneFixture.h"
#include "nodes/ItemRegistry.h"
#include "nodetypes/graphs/RenderJobGraph.h"
#include "nodetypes/graphs/RenderJobTemplates.h"
#include "nodetypes/services/RenderJobTarget.h"
#include "nodetypes/services/ResourceRecords.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace nodetypes_test {
namespace {

// Plays the renderer for the job: the tests set what it reports, read which nodes it was given,
// and fire the events themselves through the recorded listeners.
class RenderTargetDouble : public RenderJobTarget {
public:
    std::vector<Node*> rendered;
    std::vector<RenderJobListener*> listeners;
    // Starts different from imageLevel, so an image does not count as that of the current frame
    // until a test makes the two equal.
    uint64_t level = 7;
    uint64_t imageLevel = 0;
    bool rendering = true;
    bool finished = false;
    uint32_t active = 1;
    uint32_t failed = 0;

    // Keeps each call, a null node included, so the size of the list is the number of calls.
    void setRenderNode(Node* node) override { rendered.push_back(node); }
    uint64_t currentChangeLevel() const override { return level; }
    uint64_t renderImageChangeLevel() const override { return imageLevel; }
    bool isRendering() const override { return rendering; }
    bool renderFinished() const override { return finished; }
    // The active count is the result and the failed count comes back through the reference; a test
    // can set them independently.
    uint32_t activeDeviceCount(uint32_t& failedCount) const override {
        failedCount = failed;
        return active;
    }
    void addListener(RenderJobListener* listener) override {
        if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) listeners.push_back(listener);
    }
    void removeListener(RenderJobListener* listener) override {
        // Removing a listener that is not in the list does nothing.
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }
};

// The records of the three template scripts, when a test fills them.
class TemplateRecords : public ResourceRecordSource {
public:
    std::map<uint32_t, std::string> texts;
    std::vector<uint8_t> binaryResource(uint32_t record) const override {
        const auto found = texts.find(record);
        // A record without a text is an empty vector, which a template has to take as a missing
        // script.
        if (found == texts.end()) return {};
        std::vector<uint8_t> bytes(found->second.begin(), found->second.end());
        // The record ends with a zero byte that must not become part of the script: "batch" is
        // stored in six bytes and expected back with five characters.
        bytes.push_back(0);
        return bytes;
    }
};

class RenderJobGraphTest : public SceneTest {
protected:
    testdoubles::ScriptRecord calls;
    RenderTargetDouble target;
    // This initialiser and the next one install the doubles before the constructor body makes the
    // job, and keep what was installed before for the destructor.
    GraphScriptFactory factoryBefore = setGraphScriptFactory(&testdoubles::makeRecordingScript);
    RenderJobTarget* targetBefore = RenderJobTargets::setTarget(&target);
    RenderJobGraph* job = nullptr;
    Node* frameNode = add(NT_RENDERTARGET, "frame");
    std::vector<int32_t> statusesSeen;  // A_STATUS at each script evaluation

    RenderJobGraphTest() {
        // Has to be set before the job gets its script, because the recording script writes into
        // this record.
        testdoubles::scriptRecord = &calls;
        job = dynamic_cast<RenderJobGraph*>(addGraph(GT_RENDER_JOB));
        // Notes the status at the moment the script runs, which can differ from the status left
        // after the evaluation.
        calls.onEvaluate = [this](ScriptedGraph& g) { statusesSeen.push_back(g.getAttributeValue<int32_t>(A_STATUS)); };
        // Setting the script and evaluating once gives the job its script object. What that
        // recorded is cleared below, so each test sees only its own calls.
        job->setAttributeValue(A_SCRIPT, std::string("job"));
        job->evaluate(false, true);
        calls.calls.clear();
        statusesSeen.clear();
    }
    ~RenderJobGraphTest() override {
        // The job goes while the doubles are still installed, since deleting it during an
        // iteration unregisters it from the render target. It is null when a test has already
        // deleted it.
        if (job != nullptr) root.deleteItem(job, false);
        RenderJobTargets::setTarget(targetBefore);
        setGraphScriptFactory(factoryBefore);
        testdoubles::scriptRecord = nullptr;
    }
    // Runs one action as a caller would: index and status go in before the action, and a single
    // evaluation handles them together. The status is reset first, so what status() gives
    // afterwards comes from this action.
    void act(int32_t action, int32_t index = 0) {
        job->setAttributeValue(A_INDEX, index);
        job->setAttributeValue(A_STATUS, int32_t(RenderJobGraph::STATUS_NONE));
        job->setAttributeValue(A_ACTION, action);
        job->evaluate(false, true);
    }
    int32_t status() const { return job->getAttributeValue<int32_t>(A_STATUS); }
    using Calls = std::vector<std::string>;
};

TEST_F(RenderJobGraphTest, StartAndFinishFollowTheRenderEventsAndCallTheScript) {
    act(RenderJobGraph::START_ITERATION);
    EXPECT_EQ(calls.calls, (Calls{"start"}));
    EXPECT_EQ(target.listeners.size(), 1u);
    calls.calls.clear();
    act(RenderJobGraph::START_ITERATION);
    EXPECT_EQ(target.listeners.size(), 1u) << "a second start registers nothing more";
    job->setAttributeValue(A_ACTION, int32_t(RenderJobGraph::START_ITERATION));
    // Called directly, because the return value is what tells whether a change is sent; evaluate
    // in act() does not show it.
    EXPECT_FALSE(job->onEvaluate()) << "a start sends no change";
    // An action is used up by the evaluation and goes back to 0, otherwise the next evaluation
    // would run it again.
    EXPECT_EQ(job->getAttributeValue<int32_t>(A_ACTION), 0);

    calls.calls.clear();
    job->setAttributeValue(A_ACTION, int32_t(RenderJobGraph::FINISH_ITERATION));
    EXPECT_TRUE(job->onEvaluate());
    // Makes the script's finish call fail, which must come through as the result of onEvaluate.
    // The first finish above returned true with the same action.
    calls.finishSucceeds = false;
    job->setAttributeValue(A_ACTION, int32_t(RenderJobGraph::FINISH_ITERATION));
    EXPECT_FALSE(job->onEvaluate()) << "the answer of onFinishIteration";
    // The second finish still reaches the script, although the first one had already ended the
    // iteration.
    EXPECT_EQ(calls.calls, (Calls{"finish", "finish"}));
    EXPECT_TRUE(target.listeners.empty());
    EXPECT_EQ(job->frameChangeLevel(), 0u);
}

TEST_F(RenderJobGraphTest, EachFrameEndsAsTheScriptAndTheRenderTargetSay) {
    act(RenderJobGraph::START_ITERATION);
    struct Case {
        const char* what;
        Node* node;
        bool skip;
        bool iterateSucceeds;
        bool rendering;
        uint32_t active, failed;
        int32_t expected;
    };
    // The rows also fix which condition wins. A skipped frame needs no node, but a failed
    // onIterate is an error even when the frame asks to be skipped. With 2 active and 2 failed
    // devices none is left, with 2 and 1 one still renders, and with 0 and 0 there was none to
    // begin with.
    const Case cases[] = {
        {"skipped", nullptr, true, true, true, 1, 0, RenderJobGraph::SKIPPED},
        {"no node", nullptr, false, true, true, 1, 0, RenderJobGraph::RENDER_ERROR},
        {"failed onIterate", frameNode, true, false, true, 1, 0, RenderJobGraph::RENDER_ERROR},
        {"not rendering", frameNode, false, true, false, 1, 0, RenderJobGraph::RENDER_ERROR},
        {"every device failed", frameNode, false, true, true, 2, 2, RenderJobGraph::RENDER_ERROR},
        {"no device", frameNode, false, true, true, 0, 0, RenderJobGraph::RENDER_ERROR},
        {"renders", frameNode, false, true, true, 2, 1, RenderJobGraph::STATUS_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.iterateTarget = c.node;
        calls.skipFrame = c.skip;
        calls.iterateSucceeds = c.iterateSucceeds;
        target.rendering = c.rendering;
        target.active = c.active;
        target.failed = c.failed;
        target.rendered.clear();
        // act() resets the status, so an error from one row cannot pass for the result of the
        // next.
        act(RenderJobGraph::RENDER, 3);
        EXPECT_EQ(status(), c.expected);
        // The node is handed to the render target before its state is looked at: the rows without
        // rendering or devices count one call as well, and only a skipped, failed or missing frame
        // counts none.
        EXPECT_EQ(target.rendered.size(), (c.node != nullptr && !c.skip && c.iterateSucceeds) ? 1u : 0u);
    }
    // The calls of all rows pile up in the record; the last one shows that the index of 3 reached
    // the script.
    EXPECT_EQ(calls.calls.back(), "iterate 3");
}

TEST_F(RenderJobGraphTest, TheFinishedImageOfTheFrameRunsTheScriptWithSaveError) {
    act(RenderJobGraph::START_ITERATION);
    calls.iterateTarget = frameNode;
    act(RenderJobGraph::RENDER, 0);
    ASSERT_EQ(status(), RenderJobGraph::STATUS_NONE);
    // The job remembers the render target's change level of 7 from the moment the frame was set;
    // the image events are measured against it.
    EXPECT_EQ(job->frameChangeLevel(), 7u);
    ASSERT_EQ(target.listeners.size(), 1u);
    statusesSeen.clear();

    // An unfinished image, and a finished one of another render, change nothing.
    target.imageLevel = 7;
    // The level fits but the render is not finished, so the event is ignored.
    target.listeners[0]->onNewImage();
    target.finished = true;
    // Now the render is finished, but 6 is not the 7 of this frame, so the image belongs to
    // something else.
    target.imageLevel = 6;
    target.listeners[0]->onNewImage();
    EXPECT_EQ(status(), RenderJobGraph::STATUS_NONE);
    EXPECT_TRUE(statusesSeen.empty());

    target.imageLevel = 7;
    // Replaces the recorder by a script that notes the status it finds and then reports a saved
    // frame.
    calls.onEvaluate = [this](ScriptedGraph& g) {
        statusesSeen.push_back(g.getAttributeValue<int32_t>(A_STATUS));
        g.setAttributeValue(A_STATUS, int32_t(RenderJobGraph::COMPLETED));
    };
    target.listeners[0]->onNewImage();
    // SAVE_ERROR is in place before the script runs, so a script that does not report success
    // leaves the frame marked as failed.
    EXPECT_EQ(statusesSeen, (std::vector<int32_t>{RenderJobGraph::SAVE_ERROR}));
    EXPECT_EQ(status(), RenderJobGraph::COMPLETED) << "the script saved the frame";
    // The same image is announced again at the same level; the script must not run for it a second
    // time.
    target.listeners[0]->onNewImage();
    EXPECT_EQ(statusesSeen.size(), 1u) << "a frame is saved once";
}

TEST_F(RenderJobGraphTest, ARenderFailureEndsTheFrameOnlyWhenNoDeviceIsLeft) {
    act(RenderJobGraph::START_ITERATION);
    calls.iterateTarget = frameNode;
    target.active = 2;
    act(RenderJobGraph::RENDER, 0);
    // One of two active devices has failed, so the frame goes on with the other one. Only when the
    // failed count reaches 2 does the event become an error.
    target.failed = 1;
    target.listeners[0]->onRenderFailure();
    EXPECT_EQ(status(), RenderJobGraph::STATUS_NONE);
    target.failed = 2;
    target.listeners[0]->onRenderFailure();
    EXPECT_EQ(status(), RenderJobGraph::RENDER_ERROR);
}

TEST_F(RenderJobGraphTest, ActionsWithoutAScriptLogScriptNotFound) {
    // Takes the script away again, so the job is left without a script object.
    job->setAttributeValue(A_SCRIPT, std::string(""));
    job->evaluate(false, true);
    ASSERT_EQ(job->script(), nullptr);
    testsupport::LogCapture log;
    // A status that none of the actions would leave by accident, so that any write to it is
    // noticed.
    job->setAttributeValue(A_STATUS, int32_t(RenderJobGraph::SKIPPED));
    // The order matters for the listener check: the start registers the job and the finish removes
    // it, both without a script.
    for (int32_t action : {RenderJobGraph::START_ITERATION, RenderJobGraph::RENDER, RenderJobGraph::FINISH_ITERATION}) {
        job->setAttributeValue(A_ACTION, action);
        job->evaluate(false, true);
    }
    EXPECT_EQ(log.count("script not found"), 3);
    EXPECT_EQ(status(), RenderJobGraph::SKIPPED) << "the status is left alone";
    EXPECT_TRUE(target.listeners.empty()) << "registered at the start, gone at the finish";
}

TEST_F(RenderJobGraphTest, AnotherActionEvaluatesTheScriptedGraph) {
    // 9 is not one of the actions the job handles itself, so the evaluation falls through to that
    // of the scripted graph. The action is still set back to 0.
    job->setAttributeValue(A_ACTION, int32_t(9));
    job->setAttributeValue(A_EXECUTE, int32_t(1));
    EXPECT_TRUE(job->onEvaluate());
    EXPECT_EQ(calls.calls, (Calls{"evaluate"}));
    EXPECT_EQ(job->getAttributeValue<int32_t>(A_ACTION), 0);
}

TEST_F(RenderJobGraphTest, OnlyAChangedIntervalOrFrameRateRunsTheScript) {
    // Moves the time without altering the interval or the frame rate, and so must not run the
    // script.
    root.updateTime(0.5f, false);
    EXPECT_TRUE(calls.calls.empty()) << "a plain time change";
    Node* animated = add(NT_FLOAT, "animated");
    // The animator runs from 0 to 4, which widens the interval of the scene and makes its end 4.
    // The script runs once for it.
    animated->setAnimator(A_VALUE, RefPtr<AttributeAnimator>(new SetTrueAnimator(0.0f, 4.0f)), 0);
    EXPECT_EQ(calls.calls, (Calls{"evaluate"})) << "the interval widened";
    EXPECT_EQ(job->lastTimeSpan().y, 4.0f);
    calls.calls.clear();
    job->onTimeChanged(TimeChangeEvent{TimeChangeEvent::FRAME_RATE_CHANGED, nullptr});
    EXPECT_EQ(calls.calls, (Calls{"evaluate"}));
    // The execute flag used to run the script is down again, so a later evaluation does not repeat
    // the run.
    EXPECT_EQ(job->getAttributeValue<int32_t>(A_EXECUTE), 0);
}

TEST_F(RenderJobGraphTest, AJobDeletedWhileIteratingLeavesTheRenderTarget) {
    act(RenderJobGraph::START_ITERATION);
    ASSERT_EQ(target.listeners.size(), 1u);
    root.deleteItem(job, false);
    // Keeps the fixture's destructor from deleting the job a second time.
    job = nullptr;
    EXPECT_TRUE(target.listeners.empty());
}

class RenderJobTemplateTest : public RenderJobGraphTest {
protected:
    TemplateRecords records;
    // Installed after the base fixture has been set up, and taken back in this destructor before
    // the base one deletes the job.
    ResourceRecordSource* recordsBefore = ResourceRecords::setSource(&records);
    ~RenderJobTemplateTest() override { ResourceRecords::setSource(recordsBefore); }
};

TEST_F(RenderJobTemplateTest, EachTemplateRunsItsRecordsScript) {
    records.texts = {{kBatchRenderJobScriptRecord, "batch"},
                     {kDaylightAnimRenderJobScriptRecord, "daylight"},
                     {kTurntableAnimRenderJobScriptRecord, "turntable"}};
    const std::pair<const char*, std::string> entries[] = {{"Batch render job", "batch"},
                                                           {"Daylight anim render job", "daylight"},
                                                           {"Turntable anim render job", "turntable"}};
    for (const auto& [entry, script] : entries) {
        SCOPED_TRACE(entry);
        const ItemRegistry& registry = ItemRegistry::instance();
        const auto& items = registry.rootCategory().subCategories.at("Render job").items;
        ASSERT_EQ(items.count(entry), 1u);
        const CategoryItem& item = items.at(entry);
        EXPECT_EQ(item.iconId, 104);
        // Both records are cleared on every pass, so the creation of one template is not credited
        // with the calls of the one before.
        calls.calls.clear();
        undoHistory.calls.clear();
        NodeItem* made = registry.createItem(item.creatorIndex, false, root.asOwner(), "made", true, {1, 2});
        auto* graph = dynamic_cast<RenderJobGraph*>(made);
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->getAttributeValue<std::string>(A_SCRIPT), script);
        // The template's graph makes its script from the text of the record, initialises it and
        // evaluates it once, in this order.
        EXPECT_EQ(calls.calls, (Calls{"make " + script, "init", "evaluate"}));
        const bool scriptChangeRecorded =
            std::any_of(undoHistory.calls.begin(), undoHistory.calls.end(), [&](const testdoubles::UndoCall& call) {
                return call.operation == "recordAttributeChange" && call.item == graph && call.attribute == A_SCRIPT;
            });
        EXPECT_TRUE(scriptChangeRecorded);
        // Removed before the next pass, so that only one template graph is in the scene at a time.
        root.deleteItem(graph, false);
    }
}

TEST_F(RenderJobTemplateTest, AMissingScriptRecordMakesNoGraph) {
    testsupport::LogCapture log;
    const size_t before = root.items().size();
    // No texts were filled in, so the script record is empty. The function has to notice this and
    // return null without adding a graph to the owner, which the unchanged count confirms.
    EXPECT_EQ(createTurntableAnimRenderJobGraph(nullptr, root.asOwner(), false, "job", false, {0, 0}), nullptr);
    EXPECT_EQ(root.items().size(), before);
    EXPECT_TRUE(log.contains("resource record 169"));
}

TEST_F(RenderJobTemplateTest, ATemplateReplacesTheGivenItem) {
    records.texts = {{kBatchRenderJobScriptRecord, "batch"}};
    Node* old = add(NT_FLOAT, "old");
    // Given an item, the template takes its place instead of being added beside it.
    NodeItem* made = createBatchRenderJobGraph(old, root.asOwner(), true, "", false, {0, 0});
    ASSERT_NE(dynamic_cast<RenderJobGraph*>(made), nullptr);
    std::vector<Node*> floats;
    // The pointer to the old node may no longer be used, so the scene is searched by type. That
    // node was the only float node the test made, and an empty result means it is gone.
    root.findNodes(NT_FLOAT, floats, false);
    EXPECT_TRUE(floats.empty()) << "the replaced node is gone";
    root.deleteItem(made, false);
}

}  // namespace
}  // namespace nodetypes_test
