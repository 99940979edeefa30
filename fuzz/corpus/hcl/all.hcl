# comment
// comment
/* block
   comment */
hosts_dir = ".vrek/hosts"
port = 5432
ratio = 1.5e2
hex = 0x1F
on = true
list = [1, "two", [3], { a = 1 },]
obj = { k = "v", n = -1 }
db "main" "Primary" {
  name = "x ${var.y["z"]}\u00e9"
  inner { deep = false }
}
doc = <<EOF
text
EOF
indented = <<-EOT
    a
      b
    EOT
