#pragma once
// Drives the engine as the host and a player would: the frame loop on the virtual clock,
// touches and keys through the real dispatchers, and lookups of what is on the stage.
#include "Director.h"
#include "SoundEngine.h"
#include <functional>
#include <string>
#include <vector>

namespace eng {

// Text of labels and edit boxes, for reading what the player sees.
class LabelProtocol {
public:
    virtual ~LabelProtocol() = default;
    virtual void setString(const std::string& s) = 0;
    virtual const std::string& getString() const = 0;
};

class TestHost {
public:
    // A clean stage at the given window size, with the virtual wall clock set.
    static void reset(float width = 960, float height = 640);

    static void advanceFrames(int n);
    static void advanceSeconds(double s);

    // Touches in window coordinates; each runs one frame so the input is delivered.
    static void touchDown(const Point& p, int id = 0);
    static void touchMove(const Point& p, int id = 0);
    static void touchUp(const Point& p, int id = 0);
    static void touchCancel(const Point& p, int id = 0);
    static void tap(const Point& p);
    // Taps a node at the centre of its box on screen; false when it is not on the stage.
    static bool tapNode(Node* n);
    static bool tapNamed(const std::string& name);
    static void drag(const Point& from, const Point& to, int steps);
    static void pressBack();
    static void pressMenu();

    static Node* findByName(const std::string& name, Node* root = nullptr);
    static Node* findByTag(int tag, Node* root = nullptr);
    static std::vector<Node*> findAll(const std::function<bool(Node*)>& pred, Node* root = nullptr);
    template <class T>
    static std::vector<T*> findAllOfKind(Node* root = nullptr) {
        std::vector<T*> out;
        for (Node* n : findAll([](Node* x) { return dynamic_cast<T*>(x) != nullptr; }, root))
            out.push_back(dynamic_cast<T*>(n));
        return out;
    }
    // The label text of a node (empty when it has none).
    static std::string textOf(Node* n);
    // On the stage and neither it nor an ancestor hidden.
    static bool isShown(Node* n);
    static Point screenCentre(Node* n);

    static std::string runningSceneName();
    // Class names of the running scene's children, bottom to top.
    static std::vector<std::string> layersOnTop();

    static const std::vector<std::string>& logLines();
    static int missingResources();

    // Every sound command, and the names of the effects played, in order.
    static const std::vector<SoundCall>& soundCalls();
    static std::vector<std::string> effectsPlayed();
    static const std::vector<std::string>& notificationsPosted();
    // Empties the stored settings and removes their file.
    static void resetSettings();
};

} // namespace eng
