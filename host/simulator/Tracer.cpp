/*
 * Writes a running trace of what the application does, from two sources. Observers installed by
 * the constructor report Java calls, notifications and HTTP traffic as they happen, while poll()
 * compares the shown scene, album items and labels with what it saw last time and reports the
 * differences. All of it goes through one shared Output, whose mutex keeps lines from different
 * threads whole. The destructor removes the observers and closes that Output.
 */
#include "simulator/Tracer.h"

#include <functional>
#include <sstream>
#include <vector>

#include "core/LabelAttributedTTF.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/events/NotificationCenter.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/platform/JavaBridge.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Scene.h"
#include "simulator/AlbumDriver.h"

namespace simulator {

using korrin2d::HttpClient;
using korrin2d::JavaBridge;
using korrin2d::Label;
using korrin2d::Node;
using korrin2d::Scene;

namespace {

// The scene the player sees: during a transition, the one coming in.
Scene* shownScene() {
    Scene* running = korrin2d::Director::getInstance()->getRunningScene();
    // With no running scene the cast gives null as well, so the result is null and describeScene()
    // says "none".
    if (auto* transition = dynamic_cast<korrin2d::TransitionScene*>(running))
        return transition->getInScene();
    return running;
}

// Stops at a hidden node, so labels below it count as gone even if their own flag says visible.
void collectLabels(Node* node, std::vector<Label*>& out) {
    if (!node || !node->isVisible())
        return;
    if (auto* label = dynamic_cast<Label*>(node))
        out.push_back(label);
    for (Node* child : node->getChildren())
        collectLabels(child, out);
}

// Children without a tag are skipped. A scene with two tagged children may read "Scene layer tag 5
// Layer,7 Menu".
std::string describeScene(Scene* scene) {
    if (!scene)
        return "none";
    std::string text = scene->getClassName();
    if (!scene->getName().empty())
        text += " " + Tracer::quote(scene->getName());
    std::string tags;
    for (Node* child : scene->getChildren()) {
        if (child->getTag() == Node::INVALID_TAG)
            continue;
        tags += (tags.empty() ? "" : ",") + std::to_string(child->getTag()) + " " + child->getClassName();
    }
    if (!tags.empty())
        text += " layer tag " + tags;
    return text;
}

}  // namespace

Tracer::Tracer(std::ostream& out)
    : _output(std::make_shared<Output>(out)), _mainThread(std::this_thread::get_id()) {
    // The observers capture the shared Output and not the tracer itself, so a call that arrives
    // late still finds a live object, which drops the line once closed.
    std::shared_ptr<Output> output = _output;
    std::thread::id mainThread = _mainThread;
    JavaBridge::getInstance()->setCallObserver([output, mainThread](const korrin2d::JavaCall& call) {
        korrin2d::JavaArgs args = call.args;
        // A secure string's value is never written out.
        if (call.method == "putSecureString" && args.size() == 2)
            args[1] = korrin2d::JavaValue(std::string("<hidden>"));
        std::string text =
            call.classPath + "." + call.method + call.signature + " " + korrin2d::describeJavaArgs(args);
        // Only calls from a thread other than the one that built the tracer carry a thread id.
        if (call.thread != mainThread) {
            std::ostringstream id;
            id << call.thread;
            text += " on thread " + id.str();
        }
        output->line("java", text);
    });
    korrin2d::NotificationCenter::setPostObserver(
        [output](const std::string& name) { output->line("notification", quote(name)); });
    HttpClient::setTraceObserver([output](const HttpClient::TraceEvent& event) {
        if (event.kind == HttpClient::TraceEvent::Kind::Sent) {
            output->line("http", event.method + " " + event.url +
                                     (event.tag.empty() ? "" : " tag " + quote(event.tag)));
        } else if (event.succeeded) {
            output->line("http", std::to_string(event.code) + " for " + event.method + " " + event.url +
                                     " (" + std::to_string(event.bodySize) + " bytes)");
        } else {
            output->line("http", "failed " + event.method + " " + event.url);
        }
    });
}

// Observers go first, so no new calls come in; closing under the mutex then lets a line in
// progress finish and makes later ones do nothing.
Tracer::~Tracer() {
    HttpClient::setTraceObserver({});
    korrin2d::NotificationCenter::setPostObserver({});
    JavaBridge::getInstance()->setCallObserver({});
    std::lock_guard<std::mutex> lock(_output->mutex);
    _output->open = false;
}

void Tracer::line(const std::string& kind, const std::string& details) {
    _output->line(kind, details);
}

// The returned function holds the Output, so it may outlive the tracer. A log line ending in
// "isPassedDays = 1" after the searched prefix becomes "day isPassedDays 1"; whatever stands
// before the match is dropped.
std::function<void(const std::string&)> Tracer::logObserver() const {
    std::shared_ptr<Output> output = _output;
    return [output](const std::string& logLine) {
        static const std::string kDayTest = "RecoveryHeartNtpResult: isPassedDays = ";
        const size_t at = logLine.find(kDayTest);
        if (at != std::string::npos)
            output->line("day", "isPassedDays " + logLine.substr(at + kDayTest.size()));
    };
}

// A line reads like: trace 120 label "Hello", with the frame number second. Flushing each time
// means that lines already written survive a sudden end of the process.
void Tracer::Output::line(const std::string& kind, const std::string& details) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!open)
        return;
    out << "trace " << frame.load() << " " << kind << " " << details << "\n";
    out.flush();
}

void Tracer::write(const std::string& text) {
    _output->write(text);
}

// Adds no frame number or line break, but takes the same lock, so the text cannot land inside a
// trace line.
void Tracer::Output::write(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!open)
        return;
    out << text;
    out.flush();
}

void Tracer::poll() {
    Scene* scene = shownScene();
    // Scenes are compared by address. _sceneSeen makes the first poll report even when there is no
    // scene yet.
    if (!_sceneSeen || scene != _scene) {
        _sceneSeen = true;
        _scene = scene;
        Scene* running = korrin2d::Director::getInstance()->getRunningScene();
        std::string how =
            running != scene && running ? " (through " + std::string(running->getClassName()) + ")" : "";
        line("scene", describeScene(scene) + how);
    }
    // The album's screens: the items a tap can reach, said again whenever they change.
    const std::string albumItems = describeAlbumItems(scene);
    if (albumItems != _albumItems) {
        _albumItems = albumItems;
        if (!albumItems.empty())
            line("album", albumItems);
    }
    std::vector<Label*> labels;
    collectLabels(scene, labels);
    // Both collections are rebuilt on each poll, so a label that vanished is forgotten and is
    // announced again if it returns. The pointers from earlier polls serve only as keys and are
    // not followed.
    std::map<const Label*, std::string> now;
    std::set<const Label*> growing;
    for (Label* label : labels) {
        const std::string& text = label->getString();
        auto before = _labels.find(label);
        // The story's typewriter label: said once its whole text is shown.
        if (auto* typed = dynamic_cast<LabelAttributedTTF*>(label)) {
            const bool complete = typed->getIsAllCharDisplayed() && text == typed->getFullText();
            if (!complete) {
                // While typing goes on, the last announced text is carried over. After "Hi", a
                // label typing "Hello" keeps "Hi" here, so the finished text is seen as different
                // and written once.
                now.emplace(label, before == _labels.end() ? std::string() : before->second);
                continue;
            }
            if ((before == _labels.end() || before->second != text) && !text.empty())
                line("label", quote(text));
            now.emplace(label, text);
            continue;
        }
        const bool seen = before != _labels.end();
        // Polls that find "", "He", "Hello", "Hello" write one line, on the fourth: the second and
        // third extend the text before them, and the fourth is unchanged but still marked as
        // growing. "Score 9" turning into "Score 10" is no extension and is written at once, as is
        // a new label that already has text.
        const bool changed = !seen || before->second != text;
        // A text typed out piece by piece is said once, when a poll finds it no longer growing.
        const bool grows = changed && !text.empty() &&
                           (seen ? text.compare(0, before->second.size(), before->second) == 0 : false);
        if (grows || (!seen && text.empty())) {
            growing.insert(label);
        } else if (changed || (_growing.count(label) && !text.empty())) {
            line("label", quote(text));
        }
        now.emplace(label, text);
    }
    // What this poll found becomes the baseline for the next one.
    _labels.swap(now);
    _growing.swap(growing);
}

// Escaping line breaks keeps each trace entry on one line, and escaping quotes and backslashes
// keeps the end of the text unambiguous.
std::string Tracer::quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}

}  // namespace simulator
