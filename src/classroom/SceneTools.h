#pragma once

// Which of the window's tool buttons a member sees once a scene has been applied, by
// how the scene came, whether the member holds the operating right and whether it runs
// the class. Pure.
class SceneTools
{
public:
    enum Event { OwnChange, PushedChange, ClassState };

    struct Set
    {
        bool boardTools = false;  // black/white, picture, pen, words, cut, undo, clear, laser
        bool shareDesktop = false;
        bool cloudShareVA = false;
        bool closeShareVA = false;
        bool answer = true;
        bool cloud = false;
        bool userList = true;
        bool answerMachine = false;

        bool operator==(const Set &other) const;
    };

    static Set after(Event event, int scene, bool isOperator, bool isRunner);
};
