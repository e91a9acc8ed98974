#!/usr/bin/env python3
"""TCP proxy on loopback that holds every chunk for a fixed delay in each
direction, so each request/answer round trip costs twice that much more
(the distance to a real mail server). Bytes pass through untouched: TLS
runs end to end between client and server.

Usage: latencyproxy.py <target-port> <one-way-delay-ms> <ready-file>
Writes the listening port to <ready-file> once it accepts connections.
"""
import asyncio
import sys
import time


async def pipe(reader, writer, delay):
    # Chunks keep their order; each leaves `delay` after it arrived, so a
    # stream of chunks is delayed, not slowed down.
    queue = asyncio.Queue()

    async def send():
        while True:
            due, data = await queue.get()
            if data is None:
                break
            wait = due - time.monotonic()
            if wait > 0:
                await asyncio.sleep(wait)
            writer.write(data)
            await writer.drain()
        writer.close()

    sender = asyncio.create_task(send())
    try:
        while True:
            data = await reader.read(65536)
            if not data:
                break
            queue.put_nowait((time.monotonic() + delay, data))
    except ConnectionError:
        pass
    queue.put_nowait((time.monotonic() + delay, None))
    try:
        await sender
    except ConnectionError:
        pass


async def main():
    target_port = int(sys.argv[1])
    delay = int(sys.argv[2]) / 1000.0

    async def accept(client_reader, client_writer):
        try:
            server_reader, server_writer = await asyncio.open_connection("127.0.0.1", target_port)
        except OSError:
            client_writer.close()
            return
        await asyncio.gather(pipe(client_reader, server_writer, delay),
                             pipe(server_reader, client_writer, delay))

    server = await asyncio.start_server(accept, "127.0.0.1", 0)
    port = server.sockets[0].getsockname()[1]
    with open(sys.argv[3], "w") as ready:
        ready.write(f"{port}\n")
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main())
