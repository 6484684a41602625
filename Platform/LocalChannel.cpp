/*
 * Serves the protocol operations of a root object over a local socket, and sends calls to such a
 * server. A caller connects, writes one length-framed call, waits for a single answer byte and,
 * with callForReply, reads a framed QVariant reply after it. The server reads each connection's
 * call inside a QDataStream transaction until the whole frame has arrived. It then runs the
 * operation on the root object by its "name(QVariant)" signature, answers and disconnects. Calls
 * are served only after registerName succeeds, and registering again replaces the earlier server.
 */
#include "LocalChannel.h"

#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaMethod>
#include <QMetaObject>
#include <QtDebug>

namespace {

// A call is a 32-bit length and then that many bytes: the operation name and the argument in
// QDataStream form. The answer is one byte, followed by the operation's QVariant answer, if any,
// in the same framing.
constexpr QDataStream::Version wireVersion = QDataStream::Qt_6_4;
// The answer byte comes before any reply, so a caller can tell performed from refused without
// decoding anything.
constexpr char performed = '1';
constexpr char refused = '0';
constexpr int liveCheckMilliseconds = 500;

// A payload behind its length, so the reader knows when it has all of it.
QByteArray framed(const QByteArray& payload)
{
    QByteArray frame;
    QDataStream frameStream(&frame, QIODevice::WriteOnly);
    frameStream.setVersion(wireVersion);
    // The size counts only the payload, not these four length bytes; readCall compares it with the
    // bytes that follow.
    frameStream << static_cast<quint32>(payload.size());
    frame.append(payload);
    return frame;
}

QByteArray encodeCall(const QString& operation, const QVariant& argument)
{
    QByteArray payload;
    QDataStream payloadStream(&payload, QIODevice::WriteOnly);
    payloadStream.setVersion(wireVersion);
    // Written in the order readCall reads them: operation first, then argument.
    payloadStream << operation << argument;
    return framed(payload);
}

QByteArray encodeReply(const QVariant& reply)
{
    QByteArray payload;
    QDataStream payloadStream(&payload, QIODevice::WriteOnly);
    payloadStream.setVersion(wireVersion);
    payloadStream << reply;
    return framed(payload);
}

// Sends the call and waits for the answer byte; the socket stays open for what follows it.
bool sendCall(QLocalSocket& socket, const QString& name, const QString& operation, const QVariant& argument,
              int timeoutMilliseconds)
{
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMilliseconds))
        return false;
    socket.write(encodeCall(operation, argument));
    if (socket.bytesToWrite() > 0 && !socket.waitForBytesWritten(timeoutMilliseconds))
        return false;
    // An answer that is already buffered is taken at once instead of waiting for more data.
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeoutMilliseconds))
        return false;
    char answer = refused;
    return socket.getChar(&answer) && answer == performed;
}

} // namespace

LocalChannel::LocalChannel(QObject* parent)
    : QObject(parent)
{
}

LocalChannel::~LocalChannel() = default;

// A name counts as live when a server accepts a connection within half a second; a stale socket
// left by an ended process accepts none.
bool LocalChannel::isLive(const QString& name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    return probe.waitForConnected(liveCheckMilliseconds);
}

bool LocalChannel::registerName(const QString& name, QObject* rootObject, const QStringList& protocol)
{
    // Registering again drops the earlier server, so one channel serves one name.
    delete _server;
    _server = new QLocalServer(this);
    // Only this user may call in: the socket is not open to other accounts on the machine.
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    _rootObject = rootObject;
    _protocol = protocol;

    // A retry happens only when the name is in use, no live server answers, and the leftover
    // socket could be removed. For example, after a crash the probe fails, removeServer clears the
    // name and the second listen succeeds.
    if (!_server->listen(name)) {
        // A socket left behind by a process that ended without cleaning up blocks the name; a
        // live channel keeps it.
        if (_server->serverError() != QAbstractSocket::AddressInUseError || isLive(name)
            || !QLocalServer::removeServer(name) || !_server->listen(name)) {
            qWarning().noquote() << "The local channel" << name << "could not be registered:" << _server->errorString();
            delete _server;
            _server = nullptr;
            return false;
        }
    }
    // Connected only after a successful listen; a failed registration leaves the channel
    // unregistered and isRegistered false.
    connect(_server, &QLocalServer::newConnection, this, &LocalChannel::serveNewConnections);
    return true;
}

bool LocalChannel::isRegistered() const
{
    return _server && _server->isListening();
}

QString LocalChannel::name() const
{
    return _server ? _server->serverName() : QString();
}

void LocalChannel::serveNewConnections()
{
    // Takes every pending connection, since one newConnection signal can stand for several.
    while (QLocalSocket* socket = _server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A call can arrive over several reads; each readyRead tries again until the whole frame
        // is in.
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readCall(socket); });
        // Bytes may already have arrived before the readyRead connection existed, so the call is
        // tried at once.
        readCall(socket);
    }
}

void LocalChannel::readCall(QLocalSocket* socket)
{
    QDataStream stream(socket);
    stream.setVersion(wireVersion);
    // The transaction lets an incomplete frame be rolled back, so the same bytes are read again
    // when more arrive.
    stream.startTransaction();
    quint32 size = 0;
    stream >> size;
    if (stream.status() != QDataStream::Ok) {
        stream.rollbackTransaction();
        return;
    }
    // For example, a size of 70000 exceeds 65536: the connection closes without an answer byte,
    // and the caller's getChar fails.
    if (size > maximumCallSize) {
        stream.abortTransaction();
        socket->disconnectFromServer();
        return;
    }
    // With a size of 100 and only 60 bytes available, the rollback puts the length back, and the
    // call waits for the next readyRead.
    if (socket->bytesAvailable() < static_cast<qint64>(size)) {
        stream.rollbackTransaction();
        return;
    }
    // Bytes read straight from the socket during the transaction count as consumed once it
    // commits.
    const QByteArray payload = socket->read(size);
    stream.commitTransaction();

    QDataStream call(payload);
    call.setVersion(wireVersion);
    QString operation;
    QVariant argument;
    call >> operation >> argument;
    QVariant reply;
    // A payload that does not decode counts as refused, and perform is never run for it.
    const bool done = call.status() == QDataStream::Ok && perform(operation, argument, reply);
    socket->write(QByteArray(1, done ? performed : refused));
    // An invalid reply, as from an operation answering nothing, sends the answer byte alone.
    if (done && reply.isValid())
        socket->write(encodeReply(reply));
    socket->flush();
    // One call per connection: the disconnect is what tells callForReply that the reply is
    // complete.
    socket->disconnectFromServer();
}

bool LocalChannel::perform(const QString& operation, const QVariant& argument, QVariant& reply)
{
    if (!_rootObject || !_protocol.contains(operation))
        return false;
    // For example, the operation "save" is looked up as "save(QVariant)"; a name with characters
    // outside Latin-1 finds no method.
    const QByteArray signature = operation.toLatin1() + "(QVariant)";
    const int index = _rootObject->metaObject()->indexOfMethod(signature.constData());
    if (index < 0)
        return false;
    const QMetaMethod method = _rootObject->metaObject()->method(index);
    // A method returning a QVariant has its answer captured in reply; any other is invoked without
    // a return value, leaving reply invalid.
    if (method.returnMetaType() == QMetaType::fromType<QVariant>())
        return method.invoke(_rootObject, Qt::DirectConnection, Q_RETURN_ARG(QVariant, reply),
                             Q_ARG(QVariant, argument));
    // DirectConnection runs the method in the thread that serves the socket, before the answer
    // byte is written.
    return method.invoke(_rootObject, Qt::DirectConnection, Q_ARG(QVariant, argument));
}

bool LocalChannel::call(const QString& name, const QString& operation, const QVariant& argument,
                        int timeoutMilliseconds)
{
    QLocalSocket socket;
    return sendCall(socket, name, operation, argument, timeoutMilliseconds);
}

std::optional<QVariant> LocalChannel::callForReply(const QString& name, const QString& operation,
                                                   const QVariant& argument, int timeoutMilliseconds)
{
    QLocalSocket socket;
    if (!sendCall(socket, name, operation, argument, timeoutMilliseconds))
        return std::nullopt;
    // The server closes the connection after the answer; everything after the byte is the reply.
    QByteArray rest = socket.readAll();
    // Gathers a reply split over several reads until the server disconnects or nothing comes
    // within the timeout.
    while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(timeoutMilliseconds))
        rest += socket.readAll();
    // Picks up the bytes that arrived together with the disconnect.
    rest += socket.readAll();
    QDataStream stream(rest);
    stream.setVersion(wireVersion);
    quint32 size = 0;
    stream >> size;
    // Replies may be up to 16 times the call limit (1 MiB). A bad or oversized frame gives an
    // empty QVariant rather than nothing, because the call itself was performed.
    if (stream.status() != QDataStream::Ok || size > maximumCallSize * 16)
        return QVariant();
    QVariant reply;
    stream >> reply;
    return stream.status() == QDataStream::Ok ? reply : QVariant();
}
