#pragma once

#include <QTemporaryDir>

// Points HOME and the XDG folders at a temporary folder for the life of the test
// process, so nothing lands in the real home.
class TestSession
{
public:
    TestSession();

private:
    QTemporaryDir m_home;
};
