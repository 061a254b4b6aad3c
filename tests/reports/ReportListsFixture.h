#pragma once

#include "ReportsFixture.h"
#include "platform/DBusBuses.h"
#include "tracking/HMSession.h"
#include "tracking/HMSessionHooks.h"

#include <QCoreApplication>
#include <QWidget>

namespace reportstest {

// The reports fixture with a session that has no message bus and a host window for lists.
class ReportListsTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        platform::DBusBuses::useAddresses(QString(), QString());
        HMSessionHooks::installAsker([](const HMSessionHooks::Question&) { return QStringLiteral("OK"); });
        host = std::make_unique<QWidget>();
        host->resize(520, 400);
    }
    void TearDown() override
    {
        host.reset();
        HMSessionHooks::installAsker(nullptr);
        ReportsTest::TearDown();
    }

    void showHost()
    {
        host->show();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QWidget> host;
};

} // namespace reportstest
