#include "ui/instance_server.hpp"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include "support/single_instance.hpp"

namespace kvilon {

namespace {
constexpr int kPassTimeoutMs = 5000;
}

InstanceServer::InstanceServer(const QString& socketPath, QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(socketPath);
    server_->listen(socketPath);
    connect(server_, &QLocalServer::newConnection, this, &InstanceServer::Accept);
}

bool InstanceServer::Listening() const {
    return server_->isListening();
}

void InstanceServer::Accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A line at most: whatever else a client sends is dropped with it.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > static_cast<qint64>(kPassedPathLimit) + 1)
                    socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(static_cast<qint64>(kPassedPathLimit) + 2);
            const auto path = PassedFile(line.toStdString());
            if (!path) {
                socket->abort();
                return;
            }
            socket->write(kPassedFileTaken.data(), static_cast<qint64>(kPassedFileTaken.size()));
            socket->disconnectFromServer();
            emit FilePassed(QString::fromStdString(*path));
        });
    }
}

bool PassFileToRunningInstance(const QString& socketPath, const std::string& absolutePath) {
    QElapsedTimer clock;
    clock.start();
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(1000)) break;
        if (clock.elapsed() > kPassTimeoutMs) return false;
        QThread::msleep(200);
    }
    const std::string message = PassedFileMessage(absolutePath);
    socket.write(message.data(), static_cast<qint64>(message.size()));
    if (!socket.waitForBytesWritten(kPassTimeoutMs)) return false;
    QByteArray answer;
    while (!answer.contains('\n')) {
        const int left = kPassTimeoutMs - static_cast<int>(clock.elapsed());
        if (left <= 0 || !socket.waitForReadyRead(left)) break;
        answer += socket.readAll();
    }
    return answer.toStdString() == kPassedFileTaken;
}

}  // namespace kvilon
