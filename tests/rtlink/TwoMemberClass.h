#pragma once

#include "PatternFrameCallbacks.h"
#include "TestPatternCamera.h"

#include "FakeMcu/FakeMcu.h"

#include <QString>
#include <QTest>

// A teacher and a student joined to a fake MCU on loopback. startCamera() has the teacher
// start a class (scene 1 unless told) and publish the test-pattern camera (and the microphone when the link
// lists one), and the student ask for the camera, as the classroom window does.
class TwoMemberClass
{
public:
    static constexpr unsigned roomId = 500;
    static constexpr int cameraType = 1, microphoneType = 2;

    struct Member
    {
        const unsigned id;
        PatternFrameCallbacks callbacks;
        Rtlink *link = nullptr;

        Member(unsigned userId, const FakeMcu &mcu) : id(userId)
        {
            askForTestPatternCamera(); // before the link counts its cameras for the join
            link = Rtlink::create(&callbacks, id, roomId, "127.0.0.1", mcu.port());
            callbacks.link = link;
        }
        ~Member() { Rtlink::destory(link); }
        bool hasEvent(const QString &event) const { return callbacks.count(event) > 0; }
    };

    TwoMemberClass(const FakeMcu &mcu, unsigned teacherId, unsigned studentId)
        : teacher(teacherId, mcu), student(studentId, mcu)
    {
    }

    // Empty on success, else the step that failed.
    QString startCamera(int stepTimeoutMs = 5000, int scene = 1)
    {
        if (!teacher.link || !student.link)
            return "the library refused a link";
        if (!QTest::qWaitFor([&] { return joined(teacher) && joined(student); }, stepTimeoutMs))
            return "a member did not join";
        const int testPatternCamera = teacher.link->get_device_count(cameraType) - 1;
        if (teacher.link->select_device(cameraType, testPatternCamera) != 0 || teacher.link->start_class(scene) != 0
            || !QTest::qWaitFor([&] { return teacher.hasEvent("start_class_ack(0)"); }, stepTimeoutMs))
            return "the class did not start";
        hasMicrophone = teacher.link->get_device_count(microphoneType) > 0;
        for (int type : {cameraType, microphoneType}) {
            user_media_t media{teacher.id, unsigned(type)};
            if ((type == cameraType || hasMicrophone) && teacher.link->open_media(&media) != 0)
                return QString("media type %1 was not opened").arg(type);
        }
        const QString cameraComing = QString("new_media_coming(%1,%2)").arg(teacher.id).arg(cameraType);
        user_media_t camera{teacher.id, unsigned(cameraType)};
        if (!QTest::qWaitFor([&] { return student.hasEvent(cameraComing); }, stepTimeoutMs)
            || student.link->get_video(&camera) != 0)
            return "the student could not ask for the camera";
        return {};
    }

    Member teacher;
    Member student;
    bool hasMicrophone = false;

private:
    static bool joined(const Member &member) { return !member.callbacks.matching("get_user_list").isEmpty(); }
};
