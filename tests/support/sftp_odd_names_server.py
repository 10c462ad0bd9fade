#!/usr/bin/env python3
"""An SFTP server on a free loopback port that takes any password and lists, for every folder, a file,
a folder and an entry whose name holds "/", which OpenSSH's server never sends. Prints its port, then
serves until it is killed."""
import socket
import sys

import paramiko


class OddNamesServer(paramiko.ServerInterface):
    def check_auth_password(self, username, password):
        return paramiko.AUTH_SUCCESSFUL

    def get_allowed_auths(self, username):
        return "password"

    def check_channel_request(self, kind, chanid):
        if kind == "session":
            return paramiko.OPEN_SUCCEEDED
        return paramiko.OPEN_FAILED_ADMINISTRATIVELY_PROHIBITED


def attributes(name, mode):
    entry = paramiko.SFTPAttributes()
    entry.filename = name
    entry.st_mode = mode
    entry.st_size = 0
    entry.st_uid = entry.st_gid = 0
    entry.st_atime = entry.st_mtime = 0
    return entry


class OddNamesSFTP(paramiko.SFTPServerInterface):
    def list_folder(self, path):
        return [attributes("good.txt", 0o100644), attributes("bad/name", 0o100644), attributes("sub", 0o40755)]

    def stat(self, path):
        return attributes(path, 0o40755)

    lstat = stat


def main():
    key = paramiko.RSAKey.generate(2048)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(5)
    print(listener.getsockname()[1], flush=True)
    transports = []
    while True:
        connection, _ = listener.accept()
        transport = paramiko.Transport(connection)
        transport.add_server_key(key)
        transport.set_subsystem_handler("sftp", paramiko.SFTPServer, OddNamesSFTP)
        transport.start_server(server=OddNamesServer())
        transports.append(transport)


if __name__ == "__main__":
    sys.exit(main())
